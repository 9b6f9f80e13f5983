#include "os/x11/pointer_query.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <atomic>
#include <mutex>

namespace os::x11 {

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

class XPointerQuery final : public PointerQuery {
 public:
  XPointerQuery(Display* display, Window window) : display_(display), window_(window) {
    error_seen = false;
    // Moves and resizes of the window (the window manager reports moves of
    // its frame as configure events of the window, too), and the pointer
    // coming into, moving in and leaving what of the window takes input,
    // warps included: a warp makes no raw motion. One motion event until the
    // next read is enough.
    XSelectInput(display_, window_,
                 StructureNotifyMask | EnterWindowMask | LeaveWindowMask | PointerMotionMask |
                     PointerMotionHintMask);
    events_ = listen_for_raw_motion(display_);
    XSync(display_, False);
    if (error_seen) events_ = false;
  }
  ~XPointerQuery() override { XCloseDisplay(display_); }

  // The pointer relative to the root and to the window, whose difference is
  // where the window's client area begins.
  std::optional<PointerReading> read() override {
    error_seen = false;
    Window root = 0;
    Window child = 0;
    int cx = 0;
    int cy = 0;
    int wx = 0;
    int wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, window_, &root, &child, &cx, &cy, &wx, &wy, &mask) || error_seen) {
      return std::nullopt;  // gone, or the pointer is on another screen
    }
    return PointerReading{cx, cy, cx - wx, cy - wy};
  }

  bool moved() override {
    if (!events_) return true;
    // Every event selected here means a move: the kind does not matter.
    bool any = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      any = true;
    }
    return any;
  }

 private:
  Display* display_;
  Window window_;
  bool events_ = false;
};

}  // namespace

std::unique_ptr<PointerQuery> PointerQuery::open(uint64_t x11_window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  static std::once_flag installed;
  std::call_once(installed, [display] {
    quiet_display = display;
    previous_handler = XSetErrorHandler(filter_errors);
  });
  return std::make_unique<XPointerQuery>(display, static_cast<Window>(x11_window));
}

}  // namespace os::x11
