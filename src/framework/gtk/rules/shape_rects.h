#pragma once

#include <vector>

#include "framework/geometry.h"

namespace fw {

// A rectangle of whole pixels, as a window shape takes it.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The areas as whole pixels, each rounded outwards so that no edge pixel of
// what it covers is cut off. Areas with no width or height, or with a
// coordinate that is not a number, are left out; coordinates far outside any
// window are held to ±1e6, so that no cast overflows.
std::vector<PixelRect> shape_rects(const std::vector<LogicalRect>& areas);

}  // namespace fw
