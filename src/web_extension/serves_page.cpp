#include "web_extension/serves_page.h"

namespace web_extension {

bool serves_page(std::string_view frame_uri, std::string_view origin) {
  // An origin without its closing slash would admit "vrek://localhost.other/".
  if (origin.empty() || origin.back() != '/') return false;
  return frame_uri.starts_with(origin);
}

}  // namespace web_extension
