#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/geometry.h"
#include "framework/gtk/rules/shape_rects.h"
#include "framework/gtk/shown_shape.h"
#include "framework/pointer_source.h"

namespace os::x11 {
class InputShape;
}  // namespace os::x11

namespace fw::gtk {

// One toplevel's click-through: the input shape that lets mouse input pass
// but for the kept areas (and the compositor's pick that must follow it), the
// shape that shows only the drawn areas without a compositor, and the pointer
// for the thread that decides. What of it depends on the display system is
// here, so that another mechanism has one place to go.
//
// The input shape has one writer, a display connection of its own: the
// thread that decides click-through changes it at once, with no wait for the
// UI thread's loop, so that a click right after the pointer has left her is
// not caught by the whole window; the UI thread's own changes (the kept
// areas, a new map) go through the same writer under the same lock.
class ClickThrough {
 public:
  // UI thread; the window must be realized. `label` names the window in
  // what is said on standard error.
  ClickThrough(GtkWidget* window, std::string label);
  ClickThrough(const ClickThrough&) = delete;
  ClickThrough& operator=(const ClickThrough&) = delete;
  ~ClickThrough();

  // Any thread, once open_pointer_source has given a source. Nothing when
  // the shape cannot be changed (no source, or the window is gone); else
  // whether the window's input shape changed, which the UI thread must then
  // follow with follow_shape_change.
  std::optional<bool> set_ignore_cursor_events(bool ignore);

  // UI thread only, until window_destroyed.
  void follow_shape_change();
  void set_kept_areas(std::vector<LogicalRect> areas);
  void set_shown_areas(std::vector<LogicalRect> areas);
  void scale_changed();
  // At each map: a window manager that frames the window copies its input
  // shape to the frame when told of a change; a change made before it
  // managed the window can be missed, and the frame then catches the clicks
  // meant to pass.
  void mapped();
  void window_destroyed();

  // UI thread: null where the window is not an X11 window or the display
  // cannot be opened. Opens the input shape's writer too.
  std::unique_ptr<PointerSource> open_pointer_source();

 private:
  // With the lock held: what takes input (nothing: the whole window), and
  // sending it, true when something was sent.
  std::optional<std::vector<PixelRect>> input_areas() const;
  bool send_input_shape(bool again);

  GtkWidget* window_;
  std::string label_;
  const uint64_t x11_window_;                // 0: not an X11 window
  std::unique_ptr<ShownShape> shown_shape_;  // made at the first set_shown_areas

  std::mutex mutex_;  // guards what follows, across the UI and deciding threads
  bool ignore_cursor_events_ = false;
  std::vector<LogicalRect> kept_areas_;
  std::vector<PixelRect> kept_pixels_;  // the kept areas at the window's scale
  std::unique_ptr<os::x11::InputShape> input_shape_;
};

}  // namespace fw::gtk
