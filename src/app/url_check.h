#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The rejection text for an address that may not be opened, or nothing when
// it may: http or https only, at most 2048 bytes, no control characters.
std::optional<std::string> url_refusal(std::string_view url);

}  // namespace app
