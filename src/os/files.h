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
// Errors carry the system's text: "<strerror> (os error N)".
fw::Status replace_file(const std::filesystem::path& path, const std::string& text);

}  // namespace os
