#include "app/url_check.h"

#include "util/utf8.h"

namespace app {

// In Chinese, the pages' language: the calling page gets these texts word for word.
std::optional<std::string> url_refusal(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    return "只接受 http/https 地址";
  }
  if (url.size() > 2048) return "地址不合法";
  for (size_t i = 0; i < url.size();) {
    // The bridge's strings are valid UTF-8.
    const util::Utf8Step step = util::next_utf8(url, i);
    const char32_t cp = step.code_point;
    i += step.length;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "地址不合法";
  }
  return std::nullopt;
}

}  // namespace app
