#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "util/pixel_rect.h"

namespace os::x11 {

// The one writer of an X11 window's input shape, on a display connection of
// its own, so that a change goes out from whichever thread decides it,
// without waiting for the UI thread's loop. Every change goes out on this
// one connection under one lock, so the server applies them in the order
// they were made, and the last one made is the one that stands.
class InputShape {
 public:
  // Nothing when the display cannot be opened.
  static std::unique_ptr<InputShape> open(uint64_t x11_window);
  InputShape(const InputShape&) = delete;
  InputShape& operator=(const InputShape&) = delete;
  ~InputShape();

  // Any thread. Nothing: the whole window takes input; otherwise only the
  // rectangles do. Sent at once, and only when it differs from the last one
  // sent, unless `again` (a window manager that has just framed the window
  // must be told anew). True when something was sent.
  bool set(std::optional<std::vector<util::PixelRect>> areas, bool again = false);

  // Any thread: from now on nothing is sent; the window is gone.
  void forget();

 private:
  struct Connection;
  explicit InputShape(std::unique_ptr<Connection> connection);

  std::mutex mutex_;
  std::unique_ptr<Connection> connection_;  // null once forgotten
  bool sent_ = false;
  std::optional<std::vector<util::PixelRect>> last_;
};

}  // namespace os::x11
