#include "app/url_check.h"

#include <cstdint>

namespace app {

namespace {

// Decodes the next code point of valid UTF-8 (the bridge's strings are).
uint32_t next_code_point(std::string_view text, size_t& i) {
  const auto b0 = static_cast<uint8_t>(text[i]);
  size_t extra = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : 3;
  uint32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t k = 1; k <= extra && i + k < text.size(); ++k) {
    cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

std::optional<std::string> url_refusal(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    return "只接受 http/https 地址";
  }
  if (url.size() > 2048) return "地址不合法";
  for (size_t i = 0; i < url.size();) {
    const uint32_t cp = next_code_point(url, i);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "地址不合法";
  }
  return std::nullopt;
}

}  // namespace app
