#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

// A few threads that run jobs in arrival order. Threads are never joined: the
// process exit ends them.
class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  void spawn(std::function<void()> job);

 private:
  void work();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
};

}  // namespace fw
