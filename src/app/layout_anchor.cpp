/*
 * Keeps a window's bottom-centre point exact across a run of resizes. anchor_of measures the
 * point, continue_run keeps the stored anchor while the window stands where it was placed, and
 * place_at rounds once to a top-left corner.
 */
#include "app/layout_anchor.h"

#include "util/saturate.h"

namespace app {

LayoutAnchor anchor_of(fw::PhysicalPosition position, fw::PhysicalSize size) {
  return {static_cast<double>(position.x) + static_cast<double>(size.width) * 0.5,
          static_cast<double>(position.y) + static_cast<double>(size.height), position};
}

LayoutAnchor continue_run(const std::optional<LayoutAnchor>& run, fw::PhysicalPosition position,
                          fw::PhysicalSize size) {
  if (run && run->placed == position) return *run;
  return anchor_of(position, size);
}

fw::PhysicalPosition place_at(const LayoutAnchor& anchor, fw::PhysicalSize size) {
  // For example, a centre of 100.25 and a width of 41 give 79.75, which is placed at 80.
  constexpr auto nearest = util::Rounding::half_away_from_zero;
  return {
      util::saturating_cast<int32_t>(anchor.centre_x - static_cast<double>(size.width) * 0.5,
                                     nearest),
      util::saturating_cast<int32_t>(anchor.bottom_y - static_cast<double>(size.height), nearest)};
}

}  // namespace app
