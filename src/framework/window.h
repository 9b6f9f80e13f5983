#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/geometry.h"
#include "framework/pointer_source.h"
#include "util/result.h"

namespace fw {

// What a window is built from. Sizes are logical pixels.
struct WindowConfig {
  std::string label;
  std::string page = "index.html";  // an app page, served from the asset table
  std::string title;
  LogicalSize size{800, 600};
  std::optional<LogicalSize> min_size;
  bool resizable = true;
  bool transparent = false;
  bool decorations = true;
  bool visible = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool focus = true;
  // When its web content process has been lost too often (3 times within
  // 60 s): true ends the application with 101, for a window without which
  // the application is nothing; false closes just this window.
  bool ends_app_when_lost = false;
};

// A window with its web view. Every method may be called from any thread: on
// the UI thread it runs at once; elsewhere it is posted to the UI thread and
// runs there in posting order (queries are waited for). After the window has
// been destroyed every operation fails.
class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;

  virtual util::Status show() = 0;
  virtual util::Status unminimize() = 0;
  virtual util::Status set_focus() = 0;
  virtual util::Status close() = 0;

  virtual util::Status set_size(PhysicalSize size) = 0;
  virtual util::Status set_size(LogicalSize size) = 0;
  virtual util::Status set_position(PhysicalPosition position) = 0;
  virtual util::Status set_position(LogicalPosition position) = 0;

  virtual util::Result<PhysicalPosition> outer_position() = 0;
  virtual util::Result<PhysicalSize> outer_size() = 0;
  virtual util::Result<PhysicalPosition> inner_position() = 0;
  virtual util::Result<PhysicalSize> inner_size() = 0;
  virtual util::Result<double> scale_factor() = 0;
  virtual util::Result<std::optional<Monitor>> current_monitor() = 0;
  virtual util::Result<std::optional<Monitor>> primary_monitor() = 0;
  // Where the pointer is on the screen, in physical pixels.
  virtual util::Result<PhysicalPosition> cursor_position() = 0;
  // Every monitor of the window's display, in the display's order.
  virtual util::Result<std::vector<Monitor>> available_monitors() = 0;

  // The pointer, for a thread that decides when mouse input passes through
  // the window; null where the platform has no click-through for it, or its
  // display cannot be reached.
  virtual std::unique_ptr<PointerSource> open_pointer_source() = 0;

  // true: mouse input passes through the window, but for the areas last
  // given to set_cursor_kept_areas. Unlike the other operations it takes
  // effect at once on any thread, for the thread that decides it.
  virtual util::Status set_ignore_cursor_events(bool ignore) = 0;
  // Areas of the client area, in logical pixels, where mouse input still
  // reaches the window while it ignores cursor events: a press that arrives
  // there before the next change of state is not lost. While there are any,
  // they are all that takes input in the other state too, so that a click
  // just after the pointer has left them is not the window's. Each call
  // replaces the last; none at first.
  virtual util::Status set_cursor_kept_areas(std::vector<LogicalRect> areas) = 0;

  // Areas of the client area, in logical pixels, that the page draws: where
  // the desktop cannot show a transparent window's clear pixels, only these
  // show. Each call replaces the last; until the first the whole window shows.
  virtual util::Status set_shown_areas(std::vector<LogicalRect> areas) = 0;

  // The address of the page the web view shows now.
  virtual util::Result<std::string> url() = 0;

  // Called once on the UI thread after the window has been destroyed.
  virtual void on_destroyed(std::function<void()> handler) = 0;
};

}  // namespace fw
