#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace fw {

// Where the cursor is and where a window's client area begins, both in
// physical screen pixels.
struct PointerReading {
  int32_t cursor_x = 0;
  int32_t cursor_y = 0;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
};

// The pointer as one window's click-through needs it, read by one thread
// alone (the hit-test poller), apart from the UI thread's display connection.
class PointerSource {
 public:
  virtual ~PointerSource() = default;

  // Nothing when the window is gone or the display does not answer.
  virtual std::optional<PointerReading> read() = 0;

  // Whether the pointer or the window may have moved since the last call,
  // without waiting; always true when the display cannot tell.
  virtual bool moved() = 0;

  // Waits until the pointer or the window may have moved, or until
  // `deadline`: true for the first. Where the display cannot tell, it waits
  // for the deadline.
  virtual bool wait_for_motion(std::chrono::steady_clock::time_point deadline) = 0;
};

}  // namespace fw
