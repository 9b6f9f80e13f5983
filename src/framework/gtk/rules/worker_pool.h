#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

// A few threads that run jobs in arrival order. A job that throws is
// reported on stderr and its `failed` runs in its place, to answer the job's
// caller; the pool goes on with the next job. Destroying the pool stops its
// threads once their current job ends and drops the jobs not yet started.
class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void spawn(std::function<void()> job, std::function<void()> failed = nullptr);

 private:
  struct Job {
    std::function<void()> run;
    std::function<void()> failed;
  };
  void work();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace fw
