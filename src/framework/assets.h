#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace fw {

// One embedded file, stored as a single Brotli stream.
struct AssetEntry {
  std::string_view key;  // "/index.html", UTF-8
  const uint8_t* stored;
  size_t stored_size;
  size_t decoded_size;
};

// The table generated at build time: entries plus an open-addressing index
// (power-of-two size, -1 marks an empty slot) keyed by asset_key_hash.
struct AssetTable {
  std::span<const AssetEntry> entries;
  std::span<const int32_t> slots;

  const AssetEntry* find(std::string_view key) const;
};

// FNV-1a, shared by the generator and the lookup.
uint64_t asset_key_hash(std::string_view key);

// Percent-decodes and reads the bytes as UTF-8, replacing invalid sequences
// with U+FFFD.
std::string percent_decode_utf8(std::string_view path);

// A request path resolved to an entry, with the fallbacks to ".html",
// "/index.html" and finally the pet page.
const AssetEntry* resolve_asset(const AssetTable& table, std::string_view request_path);

// HTML, script, style sheet and JSON by the key's extension; media by content.
std::string asset_content_type(std::string_view key, std::span<const uint8_t> bytes);

util::Result<std::vector<uint8_t>> decode_asset(const AssetEntry& entry);

}  // namespace fw
