#pragma once

#include <cstddef>
#include <string_view>

namespace util {

// One step through UTF-8 text: a well-formed sequence (no overlong forms, no
// surrogates, nothing above U+10FFFF), or the maximal prefix of an invalid
// one, which counts as one U+FFFD as the Unicode standard recommends.
struct Utf8Step {
  char32_t code_point;  // U+FFFD for an invalid sequence
  size_t length;        // at least 1
  bool valid;
};

Utf8Step next_utf8(std::string_view text, size_t at);
bool is_valid_utf8(std::string_view text);

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace util
