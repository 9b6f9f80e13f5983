#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/result.h"

namespace os {

// The whole file, or nothing when it cannot be opened or read, or when it
// holds more than `max_bytes` (a larger file is not read at all).
std::optional<std::string> read_whole_file(const std::filesystem::path& path,
                                           size_t max_bytes = SIZE_MAX);

// Writes the text to a temporary file beside the target and renames it over
// the target, so that a failed write leaves the previous contents in place.
// A symbolic link is written through: the file it leads to is replaced, and
// the link stays. Errors carry the system's text: "<strerror> (os error N)".
fw::Status replace_file(const std::filesystem::path& path, const std::string& text);

// Removes what an interrupted replace_file of this path may have left.
void remove_replace_leftover(const std::filesystem::path& path);

}  // namespace os
