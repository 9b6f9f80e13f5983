/*
 * Reports the user's idle time in milliseconds from the X screen saver extension, over a display
 * opened on the first call and kept for the object's life; the mutex serializes the opening and
 * every query.
 */
#include "os/idle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace os {

// The X screen saver extension's idle time.
struct IdleTime::Connection {
  Display* display = nullptr;
  XScreenSaverInfo* info = nullptr;
  ~Connection() {
    if (info != nullptr) XFree(info);
    if (display != nullptr) XCloseDisplay(display);
  }
};

IdleTime::IdleTime() = default;
IdleTime::~IdleTime() = default;

uint32_t IdleTime::user_idle_ms() {
  std::lock_guard lock(mutex_);
  if (!opened_) {
    // Tried once: a display without the extension will not gain it.
    opened_ = true;
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    int event_base = 0;
    int error_base = 0;
    if (connection->display != nullptr &&
        XScreenSaverQueryExtension(connection->display, &event_base, &error_base)) {
      connection->info = XScreenSaverAllocInfo();
      // Kept only with both display and info; otherwise the local pointer's destructor closes the
      // display it opened.
      if (connection->info != nullptr) connection_ = std::move(connection);
    }
  }
  // Without a connection, or when the query fails, 0 comes back as if the user had just acted.
  if (!connection_) return 0;
  if (!XScreenSaverQueryInfo(connection_->display, DefaultRootWindow(connection_->display),
                             connection_->info)) {
    return 0;
  }
  return static_cast<uint32_t>(connection_->info->idle);
}

}  // namespace os
