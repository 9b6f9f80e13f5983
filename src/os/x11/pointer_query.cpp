#include "os/x11/pointer_query.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <poll.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "os/x11/quiet_display.h"

namespace os::x11 {

namespace {

// Raw motion comes from the devices themselves, so it arrives wherever the
// pointer is and whichever client it is over; XInput 2.0 is enough.
bool listen_for_raw_motion(Display* display) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  int major = 2;
  int minor = 0;
  if (XIQueryVersion(display, &major, &minor) != Success) return false;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawMotion);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  return true;
}

// Where a motion or crossing event of `window` puts the pointer; nothing for
// any other event, whose news only a query can tell.
std::optional<PointerReading> reading_of(const XEvent& event, Window window) {
  int x_root = 0;
  int y_root = 0;
  int x = 0;
  int y = 0;
  if (event.type == MotionNotify && event.xmotion.window == window && event.xmotion.same_screen) {
    x_root = event.xmotion.x_root;
    y_root = event.xmotion.y_root;
    x = event.xmotion.x;
    y = event.xmotion.y;
  } else if ((event.type == EnterNotify || event.type == LeaveNotify) &&
             event.xcrossing.window == window && event.xcrossing.same_screen) {
    x_root = event.xcrossing.x_root;
    y_root = event.xcrossing.y_root;
    x = event.xcrossing.x;
    y = event.xcrossing.y;
  } else {
    return std::nullopt;
  }
  return PointerReading{x_root, y_root, x_root - x, y_root - y};
}

class XPointerQuery final : public PointerQuery {
 public:
  XPointerQuery(Display* display, Window window) : display_(display), window_(window) {
    // Moves and resizes of the window (the window manager reports moves of
    // its frame as configure events of the window, too), and the pointer
    // coming into, moving in and leaving what of the window takes input,
    // warps included: a warp makes no raw motion. Every motion event, not
    // hints: each tells where the pointer is without a round trip, which
    // counts when a click follows the move at once.
    XSelectInput(display_, window_,
                 StructureNotifyMask | EnterWindowMask | LeaveWindowMask | PointerMotionMask);
    events_ = listen_for_raw_motion(display_);
    XSync(display_, False);
    if (take_error(display_)) events_ = false;
  }
  ~XPointerQuery() override { close_quiet_display(display_); }

  // The pointer relative to the root and to the window, whose difference is
  // where the window's client area begins.
  std::optional<PointerReading> read() override {
    if (const std::optional<PointerReading> seen = std::exchange(from_event_, std::nullopt))
      return seen;
    (void)take_error(display_);
    Window root = 0;
    Window child = 0;
    int cx = 0;
    int cy = 0;
    int wx = 0;
    int wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, window_, &root, &child, &cx, &cy, &wx, &wy, &mask) ||
        take_error(display_)) {
      return std::nullopt;  // gone, or the pointer is on another screen
    }
    return PointerReading{cx, cy, cx - wx, cy - wy};
  }

  bool moved() override {
    if (!events_) return true;
    // Every event selected here means a move: the kind does not matter.
    bool any = false;
    from_event_.reset();
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      any = true;
      from_event_ = reading_of(event, window_);
    }
    return any;
  }

  bool wait_for_motion(Deadline deadline) override {
    if (!events_) {
      std::this_thread::sleep_until(deadline);
      return false;
    }
    const int fd = ConnectionNumber(display_);
    for (;;) {
      const auto left = deadline - Deadline::clock::now();
      if (left <= Deadline::duration::zero()) return false;
      // What Xlib has read already, then what the connection brings.
      if (XPending(display_) > 0) return true;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      const timespec timeout{static_cast<time_t>(ns / 1000000000),
                             static_cast<long>(ns % 1000000000)};
      pollfd watched{fd, POLLIN, 0};
      const int ready = ppoll(&watched, 1, &timeout, nullptr);
      if (ready < 0 && errno != EINTR) {
        // The connection cannot be watched: wait out the period.
        std::this_thread::sleep_until(deadline);
        return false;
      }
      if (ready > 0 && (watched.revents & (POLLERR | POLLHUP)) != 0) {
        std::this_thread::sleep_until(deadline);
        return false;
      }
    }
  }

 private:
  Display* display_;
  Window window_;
  bool events_ = false;
  // What the last event drained told, when it told where the pointer is.
  std::optional<PointerReading> from_event_;
};

}  // namespace

std::unique_ptr<PointerQuery> PointerQuery::open(uint64_t x11_window) {
  Display* display = open_quiet_display();
  if (display == nullptr) return nullptr;
  return std::make_unique<XPointerQuery>(display, static_cast<Window>(x11_window));
}

}  // namespace os::x11
