#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Larger than any real lines file; a larger one is ignored unread.
inline constexpr size_t kMaxLinesFileBytes = 4 * 1024 * 1024;

// Why the user's lines file cannot stand in for the built-in lines, or
// nothing when it can: it must be an object whose line pools are arrays.
// A well-formed file replaces the built-in lines as a whole.
std::optional<std::string> lines_file_refusal(std::string_view text);

}  // namespace app
