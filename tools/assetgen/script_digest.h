#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace assetgen {

// "'sha256-<base64>'", the form a content security policy takes.
std::string script_digest(std::span<const uint8_t> script);

}  // namespace assetgen
