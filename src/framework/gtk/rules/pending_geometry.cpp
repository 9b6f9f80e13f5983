/*
 * Holds the position and size last asked of a window until a frame report matches them. Both share
 * one timestamp, so asking a size also renews how long a mapped window's position stays in force.
 */
#include "framework/gtk/rules/pending_geometry.h"

#include <utility>

namespace fw {

void PendingGeometry::ask_position(PhysicalPosition position, Clock::time_point now) {
  position_ = position;
  since_ = now;
}

void PendingGeometry::ask_size(PhysicalSize size, Clock::time_point now) {
  size_ = size;
  since_ = now;
}

void PendingGeometry::showing(bool mapped) {
  // Copies even an empty position_, which clears a position saved by an earlier call.
  if (!mapped) position_after_map_ = position_;
}

std::optional<PhysicalPosition> PendingGeometry::take_position_after_map() {
  return std::exchange(position_after_map_, std::nullopt);
}

void PendingGeometry::reported(PhysicalPosition position, PhysicalSize size) {
  if (position_ == position) position_.reset();
  if (size_ == size) size_.reset();
}

std::optional<PhysicalPosition> PendingGeometry::outer_position(bool mapped,
                                                                Clock::time_point now) const {
  // A hidden window gets the asked position however old. With the default 1 s hold, a mapped
  // window asked 1.5 s ago gets none.
  if (position_ && (!mapped || fresh(now))) return position_;
  return std::nullopt;
}

std::optional<PhysicalSize> PendingGeometry::outer_size(bool mapped, Clock::time_point now) const {
  // A hidden window's size is what GTK was last told, so it needs no stand-in.
  if (size_ && mapped && fresh(now)) return size_;
  return std::nullopt;
}

}  // namespace fw
