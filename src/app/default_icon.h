#pragma once

#include <array>
#include <cstdint>

namespace app {

// The first image of icons/icon.ico: 32 x 32, RGBA, rows top to bottom.
const std::array<uint8_t, 4096>& default_icon_rgba();

}  // namespace app
