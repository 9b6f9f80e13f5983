/*
 * Converts logical rectangles to device-pixel rectangles for an X bounding shape.
 */
#include "framework/gtk/rules/shape_rects.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// X's coordinates are 16-bit: from here to there a width still fits too.
constexpr double kLeast = -32768;
constexpr double kMost = 32767;

int held(double v) { return static_cast<int>(std::clamp(v, kLeast, kMost)); }

}  // namespace

std::vector<PixelRect> shape_rects(const std::vector<LogicalRect>& areas, int scale) {
  const double s = scale > 1 ? scale : 1;
  std::vector<PixelRect> rects;
  rects.reserve(areas.size());
  for (const LogicalRect& area : areas) {
    // Written as !(w > 0) so that a NaN width or height is dropped along with a zero or negative
    // one.
    if (std::isnan(area.x) || std::isnan(area.y) || !(area.width > 0) || !(area.height > 0))
      continue;
    // Near edges round down and far edges round up: x 0.3 and width 1 at scale 1 give left 0 and
    // right 2, so the width is 2.
    const int left = held(std::floor(area.x * s));
    const int top = held(std::floor(area.y * s));
    const int right = held(std::ceil((area.x + area.width) * s));
    const int bottom = held(std::ceil((area.y + area.height) * s));
    // Clamping can flatten an area that lies wholly beyond the 16-bit range, and such an area is
    // dropped here.
    if (right <= left || bottom <= top) continue;
    rects.push_back({left, top, right - left, bottom - top});
  }
  return rects;
}

}  // namespace fw
