/*
 * Threads share one queue under a mutex. spawn appends a job and wakes one worker, and each worker
 * takes the front job in a loop. The destructor sets stopping_, empties the queue, wakes every
 * worker and joins them.
 */
#include "framework/gtk/rules/worker_pool.h"

#include "util/guard.h"
#include "util/thread_entry.h"

namespace fw {

WorkerPool::WorkerPool(unsigned threads) {
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    threads_.emplace_back([this] { util::run_thread_entry("worker", [this] { work(); }); });
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Jobs cleared here are destroyed without their failed answers being run.
    jobs_.clear();
  }
  ready_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::spawn(std::function<void()> job, std::function<void()> failed) {
  {
    std::lock_guard lock(mutex_);
    // Once destruction has begun, a spawned job is discarded and its failed is never called.
    if (stopping_) return;
    jobs_.push_back(Job{std::move(job), std::move(failed)});
  }
  ready_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // failed runs only when the job did not complete under run_guarded, and an empty failed is
    // skipped.
    if (!util::run_guarded("a job on the worker pool", job.run) && job.failed) {
      util::run_guarded("the failure answer of a job on the worker pool", job.failed);
    }
  }
}

}  // namespace fw
