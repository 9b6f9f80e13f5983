/*
 * Runs queued jobs on detached threads. Spawn appends a job under the mutex and wakes one waiting
 * thread. That thread takes the front job and runs it outside the lock, so the other threads keep
 * taking jobs meanwhile.
 */
#include "framework/worker_pool.h"

namespace fw {

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) std::thread([this] { work(); }).detach();
}

void WorkerPool::spawn(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace fw
