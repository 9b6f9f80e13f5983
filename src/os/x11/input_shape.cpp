/*
 * Sets an X11 window's input region through the shape extension, on a quiet display connection
 * that InputShape owns. open succeeds only when the extension is present. set builds the region
 * under the mutex, skips a repeat of the last region, flushes, and drops any error that came back.
 * forget releases the connection, so later sets send nothing.
 */
#include "os/x11/input_shape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <climits>
#include <utility>

#include "os/x11/quiet_display.h"

namespace os::x11 {

struct InputShape::Connection {
  Display* display;
  Window window;
  ~Connection() { close_quiet_display(display); }
};

std::unique_ptr<InputShape> InputShape::open(uint64_t x11_window) {
  Display* display = open_quiet_display();
  if (display == nullptr) return nullptr;
  int event_base = 0;
  int error_base = 0;
  if (!XShapeQueryExtension(display, &event_base, &error_base)) {
    close_quiet_display(display);
    return nullptr;
  }
  auto connection =
      std::unique_ptr<Connection>(new Connection{display, static_cast<Window>(x11_window)});
  return std::unique_ptr<InputShape>(new InputShape(std::move(connection)));
}

InputShape::InputShape(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

InputShape::~InputShape() = default;

namespace {

// XRectangle holds short offsets and unsigned short sizes: x -40000 becomes -32768, width 70000
// becomes 65535, and a negative width becomes 0.
short clamp_short(int v) {
  return static_cast<short>(v < SHRT_MIN ? SHRT_MIN : v > SHRT_MAX ? SHRT_MAX : v);
}
unsigned short clamp_ushort(int v) {
  return static_cast<unsigned short>(v < 0 ? 0 : v > USHRT_MAX ? USHRT_MAX : v);
}

}  // namespace

bool InputShape::set(std::optional<std::vector<util::PixelRect>> areas, bool again) {
  std::lock_guard lock(mutex_);
  if (!connection_) return false;
  // The first call always sends because sent_ starts false; two nullopts compare equal, so a
  // repeated whole-window request is skipped too.
  if (sent_ && !again && last_ == areas) return false;
  Display* display = connection_->display;
  const Window window = connection_->window;
  if (!areas) {
    // No mask: the window's default, all of it.
    XShapeCombineMask(display, window, ShapeInput, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    rects.reserve(areas->size());
    for (const util::PixelRect& r : *areas) {
      rects.push_back(
          {clamp_short(r.x), clamp_short(r.y), clamp_ushort(r.width), clamp_ushort(r.height)});
    }
    XShapeCombineRectangles(display, window, ShapeInput, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
  }
  // Out now; reading what has come back keeps errors (the window already
  // gone) from piling up unread.
  XEventsQueued(display, QueuedAfterFlush);
  (void)take_error(display);
  sent_ = true;
  // Recorded only after sending, and even when an error came back, because that error is dropped.
  last_ = std::move(areas);
  return true;
}

void InputShape::forget() {
  std::lock_guard lock(mutex_);
  // Closes the display under the lock, so it is never closed in the middle of a set.
  connection_.reset();
}

}  // namespace os::x11
