#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace os {

// Where the cursor is and where a window's client area begins, both in
// physical screen pixels.
struct PointerReading {
  int32_t cursor_x = 0;
  int32_t cursor_y = 0;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
};

// A display connection of its own, for one thread (the hit-test poller), so
// that the queries never touch the UI thread's connection.
class PointerQuery {
 public:
  // Nothing when the display cannot be opened.
  static std::unique_ptr<PointerQuery> open();
  virtual ~PointerQuery() = default;

  // Nothing when the window is gone or the server does not answer.
  virtual std::optional<PointerReading> read(uint64_t x11_window) = 0;
};

}  // namespace os
