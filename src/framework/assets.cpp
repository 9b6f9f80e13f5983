/*
 * Serves embedded files from a table built at build time. resolve_asset turns a request path into
 * a key and looks it up, decode_asset inflates the stored Brotli bytes, and asset_content_type
 * picks the response type. Lookup probes the slot index linearly with the same hash the generator
 * used, so asset_key_hash and the generator must change together. Entries are reached through
 * spans and string views, so the table's storage must outlive any returned pointer.
 */
#include "framework/assets.h"

#include <brotli/decode.h>

#include "util/utf8.h"

namespace fw {

uint64_t asset_key_hash(std::string_view key) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The mask relies on the slot count being a power of two. Probing starts at the hash's slot and
// walks forward, wrapping around.
const AssetEntry* AssetTable::find(std::string_view key) const {
  if (slots.empty()) return nullptr;
  const size_t mask = slots.size() - 1;
  for (size_t i = asset_key_hash(key) & mask, probes = 0; probes < slots.size();
       i = (i + 1) & mask, ++probes) {
    const int32_t index = slots[i];
    // An empty slot ends the chain, so a missing key usually stops early. The probe count bounds
    // the loop when no slot is empty.
    if (index < 0) return nullptr;
    if (entries[static_cast<size_t>(index)].key == key) return &entries[static_cast<size_t>(index)];
  }
  return nullptr;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode_utf8(std::string_view path) {
  std::string bytes;
  bytes.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    // A percent sign not followed by two hex digits is kept literally; for example, "%zz" stays as
    // written.
    if (path[i] == '%' && i + 2 < path.size()) {
      const int hi = hex_value(path[i + 1]);
      const int lo = hex_value(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(path[i]);
  }
  std::string text;
  text.reserve(bytes.size());
  // Decoded bytes may not be valid UTF-8 (for example "%FF"), so each bad sequence is replaced by
  // U+FFFD before the key lookup.
  for (size_t i = 0; i < bytes.size();) {
    const util::Utf8Step step = util::next_utf8(bytes, i);
    if (step.valid) {
      text.append(bytes, i, step.length);
    } else {
      text.append(util::kReplacementCharacter);
    }
    i += step.length;
  }
  return text;
}

const AssetEntry* resolve_asset(const AssetTable& table, std::string_view request_path) {
  // One trailing slash is dropped before decoding, so "/docs/" is looked up like "/docs" and can
  // reach "/docs/index.html".
  if (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  std::string path = percent_decode_utf8(request_path);
  // An empty path, which comes from "" or "/", becomes the index page. One leading slash is
  // removed so every candidate key is rebuilt with exactly one.
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // Candidates are tried in order: exact, with ".html", as a directory index, then "/index.html".
  // An unknown path such as "/nope" therefore gets the index page, and null comes back only when
  // even that is absent.
  for (const std::string& key :
       {"/" + path, "/" + path + ".html", "/" + path + "/index.html", std::string("/index.html")}) {
    if (const AssetEntry* entry = table.find(key)) return entry;
  }
  return nullptr;
}

std::string asset_content_type(std::string_view key, std::span<const uint8_t> bytes) {
  const auto ends_with = [&](std::string_view suffix) { return key.ends_with(suffix); };
  // Extensions are checked first. Any other key is classified by its leading bytes, and content
  // that matches nothing is octet-stream.
  if (ends_with(".html")) return "text/html";
  if (ends_with(".js")) return "text/javascript";
  if (ends_with(".css")) return "text/css";
  if (ends_with(".json")) return "application/json";
  const auto starts = [&](std::initializer_list<int> magic, size_t offset = 0) {
    if (bytes.size() < offset + magic.size()) return false;
    size_t i = offset;
    for (int b : magic) {
      // A negative pattern entry would match any byte. The size check before the loop keeps every
      // index in range.
      if (b >= 0 && bytes[i] != b) return false;
      ++i;
    }
    return true;
  };
  if (starts({0x1A, 0x45, 0xDF, 0xA3})) return "video/webm";
  // The second signature is tested at offset 8 rather than at the start.
  if (starts({'R', 'I', 'F', 'F'}) && starts({'W', 'E', 'B', 'P'}, 8)) return "image/webp";
  // Either a three-byte tag header, or a first byte of all ones whose next byte has its top three
  // bits set.
  if (starts({'I', 'D', '3'}) ||
      (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
    return "audio/mpeg";
  if (starts({0x89, 'P', 'N', 'G'})) return "image/png";
  return "application/octet-stream";
}

util::Result<std::vector<uint8_t>> decode_asset(const AssetEntry& entry) {
  std::vector<uint8_t> out(entry.decoded_size);
  size_t size = out.size();
  // The buffer is sized from the recorded decoded length. A stream that fails, or decodes to any
  // other length, is reported with the asset's key.
  const auto status = BrotliDecoderDecompress(entry.stored_size, entry.stored, &size, out.data());
  if (status != BROTLI_DECODER_RESULT_SUCCESS || size != entry.decoded_size)
    return util::fail<std::vector<uint8_t>>("asset " + std::string(entry.key) +
                                            " cannot be decoded");
  return out;
}

}  // namespace fw
