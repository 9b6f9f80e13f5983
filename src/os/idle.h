#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace os {

// The user's idle time, from a display connection of its own (the build
// picks the display system's implementation, in os/x11), opened at the
// first ask and kept: it is asked every few seconds, and the UI thread's
// connection belongs to the toolkit. Any thread may ask.
class IdleTime {
 public:
  IdleTime();
  IdleTime(const IdleTime&) = delete;
  IdleTime& operator=(const IdleTime&) = delete;
  ~IdleTime();

  // Milliseconds since the user's last keyboard or mouse input, modulo 2^32;
  // 0 when it cannot be told.
  uint32_t user_idle_ms();

 private:
  struct Connection;
  std::mutex mutex_;
  bool opened_ = false;
  std::unique_ptr<Connection> connection_;  // null: no display or no extension
};

}  // namespace os
