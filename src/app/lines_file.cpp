/*
 * Reads the user's lines file under a size bound. Oversized or non-UTF-8 text is refused with one
 * message on standard error, and a missing or unreadable file gives nothing, silently.
 */
#include "app/lines_file.h"

#include <cstdio>

#include "os/files.h"
#include "util/utf8.h"

namespace app {

namespace {

std::nullopt_t ignored(const std::filesystem::path& file, const char* why) {
  std::fprintf(stderr, "%s ignored: %s; the built-in lines are used\n", file.c_str(), why);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_lines_file(const std::filesystem::path& file) {
  os::BoundedText read = os::read_bounded_file(file, kMaxLinesFileBytes);
  if (read.too_large) return ignored(file, "it is larger than 4 MiB");
  if (!read.text) return std::nullopt;
  if (!util::is_valid_utf8(*read.text)) return ignored(file, "it is not UTF-8 text");
  return std::move(read.text);
}

}  // namespace app
