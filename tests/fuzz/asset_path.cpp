// Asset lookup on the embedded table: decoding gives valid UTF-8 and leaves
// plain text alone, every request resolves to an entry of the table, and an
// entry's key percent-encoded in any mix of bytes resolves to that entry.
#include <span>
#include <string>

#include "app/embedded_assets.h"
#include "framework/assets.h"
#include "fuzz_support.h"
#include "util/utf8.h"

namespace {

using fuzz_support::require;

void check_request(const fw::AssetTable& table, std::string_view request) {
  const std::string decoded = fw::percent_decode_utf8(request);
  require(util::is_valid_utf8(decoded), "decoded paths are valid UTF-8");
  if (util::is_valid_utf8(request) && request.find('%') == std::string_view::npos)
    require(decoded == request, "plain text decodes to itself");

  const fw::AssetEntry* entry = fw::resolve_asset(table, request);
  require(entry != nullptr, "every request falls back to an entry");
  require(table.find(entry->key) == entry, "the entry is found under its key");
}

// Encodes the bytes of the key the input's bits pick, then resolves it.
void check_encoded_key(const fw::AssetTable& table, std::span<const uint8_t> input) {
  if (input.empty() || table.entries.empty()) return;
  const fw::AssetEntry& entry = table.entries[input[0] % table.entries.size()];
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string request;
  for (size_t i = 0; i < entry.key.size(); ++i) {
    const auto byte = static_cast<unsigned char>(entry.key[i]);
    const size_t bit = i % 8, at = 1 + i / 8;
    const bool encode = at < input.size() && ((input[at] >> bit) & 1) != 0;
    if (encode || byte == '%') {
      request += '%';
      request += kHex[byte >> 4];
      request += kHex[byte & 0xF];
    } else {
      request += static_cast<char>(byte);
    }
  }
  require(fw::resolve_asset(table, request) == &entry, "an encoded key resolves to its entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fw::AssetTable& table = app::embedded_assets();
  check_request(table, fuzz_support::text_of(data, size));
  check_encoded_key(table, {data, size});
  (void)fw::asset_content_type(fuzz_support::text_of(data, size), {data, size});
  return 0;
}
