#include "os/x11/quiet_display.h"

#include <array>
#include <atomic>
#include <mutex>

namespace os::x11 {

namespace {

// A few connections at most: the handler runs inside Xlib calls of any
// thread, so it reads the table without a lock.
struct Slot {
  std::atomic<Display*> display{nullptr};
  std::atomic<bool> error{false};
};
std::array<Slot, 8> slots;
std::mutex claiming;
XErrorHandler previous_handler = nullptr;

Slot* slot_of(Display* display) {
  for (Slot& slot : slots) {
    if (slot.display.load() == display) return &slot;
  }
  return nullptr;
}

// Chained: errors of any other connection go to the handler installed
// before.
int filter_errors(Display* display, XErrorEvent* event) {
  if (Slot* slot = slot_of(display)) {
    slot->error = true;
    return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

}  // namespace

Display* open_quiet_display() {
  std::lock_guard lock(claiming);
  Slot* free_slot = slot_of(nullptr);
  if (free_slot == nullptr) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  static std::once_flag installed;
  std::call_once(installed, [] { previous_handler = XSetErrorHandler(filter_errors); });
  free_slot->error = false;
  free_slot->display = display;
  return display;
}

void close_quiet_display(Display* display) {
  std::lock_guard lock(claiming);
  XCloseDisplay(display);
  if (Slot* slot = slot_of(display)) slot->display = nullptr;
}

bool take_error(Display* display) {
  Slot* slot = slot_of(display);
  return slot != nullptr && slot->error.exchange(false);
}

}  // namespace os::x11
