/*
 * Hashes script bytes with GLib's SHA-256 and returns the base64 digest as 'sha256-...', the
 * quoted form a content security policy uses.
 */
#include "assetgen/script_digest.h"

#include <glib.h>

namespace assetgen {

std::string script_digest(std::span<const uint8_t> script) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, script.data(), static_cast<gssize>(script.size()));
  guint8 digest[32];
  // GLib takes the buffer size here and writes back the digest length, 32.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string text = "'sha256-" + std::string(encoded) + "'";
  g_free(encoded);
  return text;
}

}  // namespace assetgen
