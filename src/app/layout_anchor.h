#pragma once

#include <optional>

#include "framework/geometry.h"

namespace app {

// The bottom-centre point that a run of layouts keeps, exact, and where the
// run's last layout left the window. Rounding each layout from the previous
// rounded position would let the errors add up over a slider drag.
struct LayoutAnchor {
  double centre_x = 0;
  double bottom_y = 0;
  fw::PhysicalPosition placed;
  bool operator==(const LayoutAnchor&) const = default;
};

// The bottom-centre point of a window standing at position.
LayoutAnchor anchor_of(fw::PhysicalPosition position, fw::PhysicalSize size);

// The anchor a layout works from: the run's while the window still stands
// where the run put it; once anything else has moved the window, a new run
// from where it is now.
LayoutAnchor continue_run(const std::optional<LayoutAnchor>& run, fw::PhysicalPosition position,
                          fw::PhysicalSize size);

// The top-left corner that puts a window of size on the anchor, rounded once.
fw::PhysicalPosition place_at(const LayoutAnchor& anchor, fw::PhysicalSize size);

}  // namespace app
