#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Larger than any real lines file; a larger one is ignored unread.
inline constexpr size_t kMaxLinesFileBytes = 4 * 1024 * 1024;

// The text of the user's lines file exactly as stored, for the page to judge;
// nothing when it is missing or unreadable, and nothing, with one message,
// when it is not UTF-8 text or is over the size bound.
std::optional<std::string> read_lines_file(const std::filesystem::path& file);

}  // namespace app
