#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include "app/layout_anchor.h"
#include "app/records.h"

namespace app {

// A value behind a lock of its own, held only for a copy or a replacement.
template <typename T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T initial) : value_(std::move(initial)) {}

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }
  // Runs f on the value under the lock; f must not take another cell's lock.
  template <typename F>
  auto with(F&& f) {
    std::lock_guard lock(mutex_);
    return f(value_);
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

// Keeps the first value it is given; reads as unset until then.
template <typename T>
class SetOnce {
 public:
  bool set(T value) {
    std::lock_guard lock(mutex_);
    if (ready_.load(std::memory_order_relaxed)) return false;
    value_ = std::move(value);
    ready_.store(true, std::memory_order_release);
    return true;
  }
  // Null while unset; the value never changes once set.
  const T* get() const { return ready_.load(std::memory_order_acquire) ? &value_ : nullptr; }

 private:
  std::mutex mutex_;
  std::atomic<bool> ready_{false};
  T value_{};
};

// The native side's shared state. Tests make their own; the running program
// uses process_cells().
struct Cells {
  Guarded<std::optional<HitConfig>> hit_config;
  Guarded<HitDebug> hit_debug;
  // Set when hit_debug is asked for: the poller reads the pointer afresh at
  // its next tick, so that what is reported is where the pointer is even
  // after a move her window heard nothing of.
  std::atomic<bool> hit_reading_asked{false};
  Guarded<std::optional<InitInfo>> init_info;
  SetOnce<std::filesystem::path> rendezvous_dir;
  SetOnce<int> lock_file;  // the descriptor that holds the single-instance lock
  Guarded<bool> working{false};
  Guarded<std::optional<LayoutAnchor>> layout_anchor;  // the run of layouts going on, if any
};

Cells& process_cells();

}  // namespace app
