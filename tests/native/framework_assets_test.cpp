/*
 * Checks the asset table built into the app against the files in the dist directory. It covers how
 * request paths resolve to keys, how percent escapes decode, and whether each entry decodes byte
 * for byte to its file. It also checks which content type an asset gets and the script digests.
 * The helpers turn a miss into a bracketed word, so a failed expectation prints readably instead
 * of dereferencing null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/embedded_assets.h"
#include "assetgen/script_digest.h"
#include "framework/assets.h"

namespace {

const fw::AssetTable& table() { return app::embedded_assets(); }

std::string key_for(std::string_view request) {
  const fw::AssetEntry* entry = fw::resolve_asset(table(), request);
  return entry ? std::string(entry->key) : "<none>";
}

// Looks up the exact key with no serving rules; the two sentinels tell a missing entry from one
// whose stored bytes fail to decode.
std::string decoded_text(std::string_view key) {
  const fw::AssetEntry* entry = table().find(key);
  if (!entry) return "<missing>";
  auto bytes = fw::decode_asset(*entry);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<undecodable>";
}

TEST(AssetLookup, ResolvesRequestsByTheServingRules) {
  struct Case {
    const char* request;
    const char* key;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/settings", "/settings.html"},
      {"/test", "/test.html"},
      {"/assets/core-1mnncMA1.js/", "/assets/core-1mnncMA1.js"},
      {"/%E5%8F%B0%E8%AF%8D.json", "/台词.json"},
      {"/%e5%8f%b0%e8%af%8d.json", "/台词.json"},
      {"/no/such/file.webp", "/index.html"},
      {"/assets/", "/index.html"},
      {"/%FF%FE", "/index.html"},
  };
  // Root and empty map to the index, an extensionless page gains .html, a trailing slash is
  // dropped and escapes decode in either hex case. Anything unresolved, including a bare directory
  // or bytes that do not form UTF-8, falls back to /index.html.
  for (const auto& c : cases) EXPECT_EQ(key_for(c.request), c.key) << c.request;
}

TEST(AssetLookup, PercentDecodingReplacesInvalidUtf8) {
  EXPECT_EQ(fw::percent_decode_utf8("/a%20b"), "/a b");
  // A truncated three-byte sequence becomes one U+FFFD; the overlong pair on the next line becomes
  // two, one per byte.
  EXPECT_EQ(fw::percent_decode_utf8("/%E7%AB"), "/\xEF\xBF\xBD");
  EXPECT_EQ(fw::percent_decode_utf8("/%C0%AF"), "/\xEF\xBF\xBD\xEF\xBF\xBD");
  // Escapes that are not two hex digits stay as written.
  EXPECT_EQ(fw::percent_decode_utf8("/%zz%4"), "/%zz%4");
  EXPECT_EQ(fw::percent_decode_utf8("/%ED%A0%80x"),
            "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx");  // surrogates are not UTF-8
}

TEST(AssetLookup, EveryEntryDecodesToItsFileInDist) {
  // Keeps the loop below from passing vacuously on an empty table.
  ASSERT_FALSE(table().entries.empty());
  for (const fw::AssetEntry& entry : table().entries) {
    // find must hand back this very entry, so each key leads to its own entry.
    EXPECT_EQ(table().find(entry.key), &entry);
    auto bytes = fw::decode_asset(entry);
    ASSERT_TRUE(bytes.ok()) << entry.key;
    // The leading slash is cut because joining an absolute path onto a std::filesystem::path
    // replaces it, which would drop the dist directory.
    std::ifstream in(std::filesystem::path(VREK_DIST_DIR) / std::string(entry.key.substr(1)),
                     std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), file) << entry.key;
  }
}

TEST(AssetLookup, PagesReferenceTheirScriptsAndSheets) {
  const std::string pet = decoded_text("/index.html");
  for (const char* asset : {"/assets/main-BdrOun4d.js", "/assets/core-1mnncMA1.js",
                            "/assets/event-BB8p81YJ.js", "/assets/main-CInYWzF4.css"}) {
    EXPECT_NE(pet.find(asset), std::string::npos) << asset;
    EXPECT_NE(table().find(asset), nullptr) << asset;
  }
}

// Text types come from the extension with no content given; media types are read from the leading
// bytes, and both openings given for .mp3 map to audio/mpeg.
TEST(AssetContentType, ByExtensionForTextAndByContentForMedia) {
  const uint8_t webm[] = {0x1A, 0x45, 0xDF, 0xA3, 0};
  const uint8_t webp[] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B', 'P'};
  const uint8_t mp3[] = {'I', 'D', '3', 4};
  const uint8_t frame[] = {0xFF, 0xFB, 0x90};
  EXPECT_EQ(fw::asset_content_type("/index.html", {}), "text/html");
  EXPECT_EQ(fw::asset_content_type("/assets/a.js", {}), "text/javascript");
  EXPECT_EQ(fw::asset_content_type("/assets/a.css", {}), "text/css");
  EXPECT_EQ(fw::asset_content_type("/台词.json", {}), "application/json");
  EXPECT_EQ(fw::asset_content_type("/动作/x.webm", webm), "video/webm");
  EXPECT_EQ(fw::asset_content_type("/x.webp", webp), "image/webp");
  EXPECT_EQ(fw::asset_content_type("/x.mp3", mp3), "audio/mpeg");
  EXPECT_EQ(fw::asset_content_type("/x.mp3", frame), "audio/mpeg");
}

TEST(ScriptDigests, MatchTheServedScriptsInFileNameOrder) {
  const auto digests = app::embedded_script_digests();
  const char* scripts[] = {"/assets/core-1mnncMA1.js", "/assets/event-BB8p81YJ.js",
                           "/assets/main-BdrOun4d.js", "/assets/settings-CmWLyvZ7.js",
                           "/assets/test-vdwdUYjz.js"};
  ASSERT_EQ(digests.size(), std::size(scripts));
  for (size_t i = 0; i < digests.size(); ++i) {
    const std::string text = decoded_text(scripts[i]);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(digests[i], assetgen::script_digest(bytes)) << scripts[i];
    // 53 characters: 8 for the quote and sha256- prefix, 44 of base64 for the 32 digest bytes, and
    // the closing quote.
    EXPECT_EQ(digests[i].size(), 53u);
  }
}

// The digest's form on the standard SHA-256 vectors: quoted, prefixed and in
// base64 of the raw digest, as a policy takes it.
TEST(ScriptDigest, QuotesThePrefixedBase64OfTheSha256) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
      {"abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "'sha256-JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE='"},
      {std::string(1000, 'a'), "'sha256-Qe3s5C1j6Nm/UVqbppMuHCDLyfWl0TRkWttdsblzfqM='"},
  };
  // Each string's bytes are viewed as uint8_t in place; the empty string gives a zero-length span.
  for (const auto& [text, digest] : vectors)
    EXPECT_EQ(assetgen::script_digest(
                  std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())),
              digest)
        << text.size() << " bytes";
}

}  // namespace
