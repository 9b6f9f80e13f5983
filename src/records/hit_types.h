#pragma once

#include <cstdint>
#include <vector>

namespace records {

// One solid area of the pet page, CSS pixels from the client area's corner.
struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const Rect&) const = default;
};

// The page's last declaration of where it takes mouse input.
struct HitConfig {
  std::vector<Rect> rects{};
  bool force = false;
};

// The snapshot of the last recorded test.
struct HitDebug {
  double cursor_x = 0;
  double cursor_y = 0;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  double scale = 0;
  uint64_t rects = 0;
  bool force = false;
  bool inside = false;
  bool want = false;
  int32_t applied = 0;
  uint64_t ticks = 0;
};

}  // namespace records
