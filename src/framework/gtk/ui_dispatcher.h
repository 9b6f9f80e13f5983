#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace fw::gtk {

// Runs work on the GTK main thread: at once when already there, otherwise
// queued in posting order and drained by one idle callback.
class UiDispatcher {
 public:
  UiDispatcher();

  bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }
  // Where the code says "UI thread only". Debug and test builds check it:
  // doing `what` on another thread ends the process with a message.
  // Release builds leave the check out.
  void expect_ui_thread([[maybe_unused]] const char* what) const {
#ifdef VREK_THREAD_CHECKS
    if (!on_ui_thread()) off_ui_thread(what);
#endif
  }
  void post(std::function<void()> job);

  // Runs `job` on the UI thread and waits for its result.
  template <typename F>
  auto call(F job) -> decltype(job()) {
    if (on_ui_thread()) return job();
    using T = decltype(job());
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    // What the job throws reaches the caller, as it would on the UI thread.
    post([promise, job = std::move(job)]() mutable {
      try {
        if constexpr (std::is_void_v<T>) {
          job();
          promise->set_value();
        } else {
          promise->set_value(job());
        }
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    return future.get();
  }

 private:
  static int drain(void* self);
  [[noreturn]] static void off_ui_thread(const char* what);
  std::thread::id ui_thread_;
  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  bool scheduled_ = false;
};

}  // namespace fw::gtk
