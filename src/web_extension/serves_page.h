#pragma once

#include <string_view>

namespace web_extension {

// Whether a frame's document gets the page's call object: only one of her
// own origin does. Every other document (another scheme or host, a
// look-alike, about:blank or data: frames) runs as the engine made it.
bool serves_page(std::string_view frame_uri, std::string_view origin);

}  // namespace web_extension
