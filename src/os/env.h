#pragma once

#include <optional>
#include <string>

namespace os {

// The variable's value when it is set and valid UTF-8; nothing when it is
// unset or holds bytes that are not text.
std::optional<std::string> env_text(const char* name);

}  // namespace os
