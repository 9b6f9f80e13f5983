#pragma once

#include <vector>

#include "framework/geometry.h"

namespace fw {

// A rectangle of whole device pixels, as an X window shape takes it.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The areas, in logical pixels, as whole device pixels at `scale` device
// pixels to the logical one (below 1 or unknown counts as 1), each rounded
// outwards so that no edge pixel of what it covers is cut off. Areas with no
// width or height, or with a coordinate that is not a number, are left out;
// coordinates are held to X's 16-bit range.
std::vector<PixelRect> shape_rects(const std::vector<LogicalRect>& areas, int scale);

}  // namespace fw
