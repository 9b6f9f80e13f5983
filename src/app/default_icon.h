#pragma once

#include <cstdint>
#include <span>

// Embedded at build time, by default_icon.S.
extern "C" {
extern const uint8_t vrek_default_icon_png[];
extern const uint8_t vrek_default_icon_png_end[];
}

namespace app {

// icons/32x32.png as it stands: the same bytes as the first image of
// icons/icon.ico, 32 x 32 RGBA.
inline std::span<const uint8_t> default_icon_png() {
  return {vrek_default_icon_png, vrek_default_icon_png_end};
}

}  // namespace app
