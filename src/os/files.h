#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "util/result.h"

namespace os {

// A file read whole within a bound: its text, or nothing when it cannot be
// opened or read or is larger than the bound; too_large tells that case.
struct BoundedText {
  std::optional<std::string> text;
  bool too_large = false;
};

// Reads a regular file of at most `max_bytes`. A larger one is not read at
// all, and one that grows past the bound while it is read is read at most
// one byte past it.
BoundedText read_bounded_file(const std::filesystem::path& path, size_t max_bytes);

// The text of read_bounded_file, without telling why there is none.
std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           size_t max_bytes = SIZE_MAX);

// Writes the text to a temporary file beside the target and renames it over
// the target, so that a failed write leaves the previous contents in place.
// A target that the caller may not open for writing is left alone and the
// call fails; a replaced target keeps its mode, and a new one is 0600. A
// symbolic link the caller owns that leads to a regular file, or to none
// yet, is written through: the file it leads to is replaced, and the link
// stays. Any other link, a FIFO or a device at the target is replaced
// itself, never opened. The temporary file is created afresh, whatever
// stood at its name. Errors carry the system's text: "<strerror> (os error
// N)".
util::Status replace_file(const std::filesystem::path& path, const std::string& text);

// Removes what an interrupted replace_file of this path may have left.
void remove_replace_leftover(const std::filesystem::path& path);

}  // namespace os
