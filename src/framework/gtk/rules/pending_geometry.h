#pragma once

#include <chrono>
#include <optional>

#include "framework/geometry.h"

namespace fw {

// Moves and resizes of a mapped window take effect asynchronously, and a
// window manager may pull a window it maps onto the screen. The geometry
// asked for therefore stands until the window reports it back, or for at most
// `hold` should the window manager decide otherwise; a position asked for
// while the window is hidden is applied again once it is mapped.
class PendingGeometry {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PendingGeometry(Clock::duration hold = std::chrono::seconds(1)) : hold_(hold) {}

  void ask_position(PhysicalPosition position, Clock::time_point now);
  void ask_size(PhysicalSize size, Clock::time_point now);
  // The window is about to be mapped (`mapped` tells whether it already is).
  void showing(bool mapped);
  // The position to apply again right after the map, once.
  std::optional<PhysicalPosition> take_position_after_map();
  // The window reports its frame: what it matches is no longer pending.
  void reported(PhysicalPosition position, PhysicalSize size);

  // What the window's outer geometry is taken to be, when not its report.
  std::optional<PhysicalPosition> outer_position(bool mapped, Clock::time_point now) const;
  std::optional<PhysicalSize> outer_size(bool mapped, Clock::time_point now) const;
  // A hidden window's position: the one asked for, if any.
  std::optional<PhysicalPosition> hidden_position() const { return position_; }

 private:
  bool fresh(Clock::time_point now) const { return now - since_ < hold_; }

  Clock::duration hold_;
  std::optional<PhysicalPosition> position_;
  std::optional<PhysicalSize> size_;
  Clock::time_point since_{};
  std::optional<PhysicalPosition> position_after_map_;
};

}  // namespace fw
