#include "os/pointer.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace os {

namespace {

// X errors on our own connection (a window destroyed between two tests) must
// not reach the process-wide handler, which may abort. The handler is
// chained: errors of any other connection go to the one installed before.
std::atomic<Display*> quiet_display{nullptr};
XErrorHandler previous_handler = nullptr;
std::atomic<bool> error_seen{false};

int filter_errors(Display* display, XErrorEvent* event) {
  if (display == quiet_display.load()) {
    error_seen = true;
    return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

class XPointerQuery final : public PointerQuery {
 public:
  explicit XPointerQuery(Display* display) : display_(display) {}
  ~XPointerQuery() override { XCloseDisplay(display_); }

  // One round trip: the pointer relative to the root and to the window,
  // whose difference is where the window's client area begins.
  std::optional<PointerReading> read(uint64_t x11_window) override {
    error_seen = false;
    Window root = 0;
    Window child = 0;
    int cx = 0;
    int cy = 0;
    int wx = 0;
    int wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, static_cast<Window>(x11_window), &root, &child, &cx, &cy, &wx, &wy,
                       &mask) ||
        error_seen) {
      return std::nullopt;  // gone, or the pointer is on another screen
    }
    return PointerReading{cx, cy, cx - wx, cy - wy};
  }

 private:
  Display* display_;
};

}  // namespace

std::unique_ptr<PointerQuery> PointerQuery::open() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  static std::once_flag installed;
  std::call_once(installed, [display] {
    quiet_display = display;
    previous_handler = XSetErrorHandler(filter_errors);
  });
  return std::make_unique<XPointerQuery>(display);
}

}  // namespace os
