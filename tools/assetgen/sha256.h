#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace assetgen {

std::array<uint8_t, 32> sha256(std::span<const uint8_t> data);
std::string base64(std::span<const uint8_t> data);

// "'sha256-<base64>'", the form a content security policy takes.
std::string script_digest(std::span<const uint8_t> script);

}  // namespace assetgen
