/*
 * Names threads and reports exceptions that escape thread bodies.
 */
#include "util/thread_entry.h"

#include <pthread.h>

#include <cstdio>

#include "util/guard.h"

namespace util {

void name_this_thread(const std::string& name) noexcept {
  char shown[16] = {};
  // At most 15 bytes are copied; the zeroed buffer supplies the terminator that pthread names
  // need.
  name.copy(shown, sizeof shown - 1);
  pthread_setname_np(pthread_self(), shown);
}

void report_escaped_from_thread(const std::string& name) noexcept {
  char entry[96];
  std::snprintf(entry, sizeof entry, "the %s thread", name.c_str());
  report_escaped_exception(entry);
}

}  // namespace util
