#include "framework/gtk/rules/shape_rects.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

constexpr double kFarthest = 1.0e6;

int held(double v) { return static_cast<int>(std::clamp(v, -kFarthest, kFarthest)); }

}  // namespace

std::vector<PixelRect> shape_rects(const std::vector<LogicalRect>& areas) {
  std::vector<PixelRect> rects;
  rects.reserve(areas.size());
  for (const LogicalRect& area : areas) {
    if (std::isnan(area.x) || std::isnan(area.y) || !(area.width > 0) || !(area.height > 0))
      continue;
    const int left = held(std::floor(area.x));
    const int top = held(std::floor(area.y));
    const int right = held(std::ceil(area.x + area.width));
    const int bottom = held(std::ceil(area.y + area.height));
    if (right <= left || bottom <= top) continue;
    rects.push_back({left, top, right - left, bottom - top});
  }
  return rects;
}

}  // namespace fw
