#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/geometry.h"
#include "framework/gtk/shown_shape.h"
#include "framework/pointer_source.h"

namespace fw::gtk {

// One toplevel's click-through: the input shape that lets mouse input pass
// but for the kept areas (and the compositor's pick that must follow it), the
// shape that shows only the drawn areas without a compositor, and the pointer
// for the thread that decides. What of it depends on the display system is
// here, so that another mechanism has one place to go.
class ClickThrough {
 public:
  // UI thread; the window must be realized. `label` names the window in
  // what is said on standard error.
  ClickThrough(GtkWidget* window, std::string label);
  ClickThrough(const ClickThrough&) = delete;
  ClickThrough& operator=(const ClickThrough&) = delete;
  ~ClickThrough() = default;

  // UI thread only, until window_destroyed.
  void set_ignore_cursor_events(bool ignore);
  void set_kept_areas(std::vector<LogicalRect> areas);
  void set_shown_areas(std::vector<LogicalRect> areas);
  // At each map: a window manager that frames the window copies its input
  // shape to the frame when told of a change; a change made before it
  // managed the window can be missed, and the frame then catches the clicks
  // meant to pass.
  void mapped();
  void window_destroyed();

  // Any thread: null where the window is not an X11 window or the display
  // cannot be opened.
  std::unique_ptr<PointerSource> open_pointer_source() const;

 private:
  void apply_input_shape();

  GtkWidget* window_;
  std::string label_;
  const uint64_t x11_window_;  // 0: not an X11 window
  bool ignore_cursor_events_ = false;
  std::vector<LogicalRect> kept_areas_;
  std::unique_ptr<ShownShape> shown_shape_;  // made at the first set_shown_areas
};

}  // namespace fw::gtk
