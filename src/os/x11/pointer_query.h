#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace os::x11 {

// Where the cursor is and where a window's client area begins, both in
// physical screen pixels.
struct PointerReading {
  int32_t cursor_x = 0;
  int32_t cursor_y = 0;
  int32_t origin_x = 0;
  int32_t origin_y = 0;
};

// A display connection of its own, for one thread (the hit-test poller), so
// that the queries never touch the UI thread's connection. It also listens
// for what can change a reading: the pointer's raw motion anywhere on the
// screen, the window's own configure events, and the pointer's crossings and
// motion where the window takes input.
class PointerQuery {
 public:
  // Nothing when the display cannot be opened.
  static std::unique_ptr<PointerQuery> open(uint64_t x11_window);
  virtual ~PointerQuery() = default;

  // One round trip, unless the last event moved() took said where the
  // pointer is. Nothing when the window is gone or the server does not
  // answer.
  virtual std::optional<PointerReading> read() = 0;

  // Whether the pointer or the window may have moved since the last call.
  // Reads the events that arrived, without waiting; always true when the
  // server cannot report raw motion.
  virtual bool moved() = 0;

  // Waits until something that moved() would report arrives, or until
  // `deadline`: true for the first, so that a test can follow the motion at
  // once. Without raw motion it just waits for the deadline.
  using Deadline = std::chrono::steady_clock::time_point;
  virtual bool wait_for_motion(Deadline deadline) = 0;
};

}  // namespace os::x11
