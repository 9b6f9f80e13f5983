#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace util {

// The process environment: a variable's bytes when it is set.
std::optional<std::string> env_value(std::string_view name);
// The variable's value when it is set and valid UTF-8; nothing when it is
// unset or holds bytes that are not text.
std::optional<std::string> env_text(std::string_view name);

}  // namespace util
