// Address check: refused exactly when the scheme is not http(s), the address
// is longer than 2048 bytes, or it holds a C0 or C1 control character or DEL.
// Bytes suffice: an invalid UTF-8 prefix never swallows an ASCII byte or a
// C2 lead byte.
#include "app/url_check.h"
#include "fuzz_support.h"

namespace {

bool has_control_character(std::string_view url) {
  for (size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < url.size()) {
      const auto next = static_cast<unsigned char>(url[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view url = fuzz_support::text_of(data, size);
  const auto refusal = app::url_refusal(url);
  const bool web = url.starts_with("http://") || url.starts_with("https://");
  const bool refused = !web || url.size() > 2048 || has_control_character(url);
  fuzz_support::require(refusal.has_value() == refused, "refused exactly the bad addresses");
  if (refusal && !web) fuzz_support::require(*refusal == "只接受 http/https 地址", "scheme text");
  if (refusal && web) fuzz_support::require(*refusal == "地址不合法", "address text");
  return 0;
}
