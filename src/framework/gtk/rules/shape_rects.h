#pragma once

#include <vector>

#include "framework/geometry.h"
#include "util/pixel_rect.h"

namespace fw {

using util::PixelRect;

// The areas, in logical pixels, as whole device pixels at `scale` device
// pixels to the logical one (below 1 or unknown counts as 1), each rounded
// outwards so that no edge pixel of what it covers is cut off. Areas with no
// width or height, or with a coordinate that is not a number, are left out;
// coordinates are held to X's 16-bit range.
std::vector<PixelRect> shape_rects(const std::vector<LogicalRect>& areas, int scale);

}  // namespace fw
