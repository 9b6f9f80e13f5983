/*
 * Prints the exception that escaped a guarded body to stderr, then flushes.
 */
#include "util/guard.h"

#include <cstdio>
#include <exception>

namespace util {

void report_escaped_exception(const char* entry) noexcept {
  const char* what = "an exception of unknown type";
  try {
    // Rethrows the exception being handled to learn its type.
    throw;
  } catch (const std::exception& error) {
    what = error.what();
  } catch (...) {
  }
  std::fprintf(stderr, "%s failed: %s\n", entry, what);
  std::fflush(stderr);
}

}  // namespace util
