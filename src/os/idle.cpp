#include "os/idle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace os {

uint32_t user_idle_ms() {
  // A short-lived connection of our own: the caller polls every few seconds,
  // and the UI thread's connection belongs to the toolkit.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  uint32_t idle = 0;
  int event_base = 0;
  int error_base = 0;
  if (XScreenSaverQueryExtension(display, &event_base, &error_base)) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info != nullptr) {
      if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        idle = static_cast<uint32_t>(info->idle);
      }
      XFree(info);
    }
  }
  XCloseDisplay(display);
  return idle;
}

}  // namespace os
