#include "framework/gtk/rules/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(WorkerPool, RunsJobsInArrivalOrderOnOneThread) {
  std::vector<int> order;
  std::promise<void> done;
  {
    fw::WorkerPool pool(1);
    for (int i = 0; i < 5; ++i) pool.spawn([&order, i] { order.push_back(i); });
    pool.spawn([&done] { done.set_value(); });
    done.get_future().wait();
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A job that throws is reported and answered by its `failed`; the thread
// goes on with the next job, also after a throw of no standard type.
TEST(WorkerPool, AJobThatThrowsIsAnsweredByItsFailureAndThePoolGoesOn) {
  std::vector<std::string> seen;
  std::promise<void> done;
  testing::internal::CaptureStderr();
  {
    fw::WorkerPool pool(1);
    pool.spawn([] { throw std::runtime_error("no window"); }, [&] { seen.push_back("failed"); });
    pool.spawn([] { throw 7; });
    pool.spawn([&] { seen.push_back("next"); }, [&] { seen.push_back("wrong"); });
    pool.spawn([&done] { done.set_value(); });
    done.get_future().wait();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "a job on the worker pool failed: no window\n"
            "a job on the worker pool failed: an exception of unknown type\n");
  EXPECT_EQ(seen, (std::vector<std::string>{"failed", "next"}));
}

// A pool whose threads are all waiting for work must be destroyable: a start
// that fails before the event loop destroys it at once.
TEST(WorkerPool, DestroyingAnIdlePoolReturnsPromptly) {
  auto destroyed = std::async(std::launch::async, [] { fw::WorkerPool pool(2); });
  EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

// Signals when the job holding it is dropped unrun.
class OnDrop {
 public:
  explicit OnDrop(std::promise<void>& dropped) : dropped_(dropped) {}
  ~OnDrop() { dropped_.set_value(); }
  OnDrop(const OnDrop&) = delete;
  OnDrop& operator=(const OnDrop&) = delete;

 private:
  std::promise<void>& dropped_;
};

TEST(WorkerPool, DestroyingLetsTheRunningJobEndAndDropsTheRest) {
  std::atomic<int> ran{0};
  std::promise<void> started;
  std::promise<void> dropped;
  std::promise<void> release;
  auto released = release.get_future().share();
  std::thread releaser;
  {
    fw::WorkerPool pool(1);
    pool.spawn([&] {
      started.set_value();
      released.wait();
      ++ran;
    });
    pool.spawn([&, drop = std::make_shared<OnDrop>(dropped)] { ++ran; });
    started.get_future().wait();
    // The running job ends once the destroying pool has dropped the waiting
    // one (or after a long wait, for a pool that keeps it).
    releaser = std::thread([&] {
      dropped.get_future().wait_for(std::chrono::seconds(30));
      release.set_value();
    });
  }
  releaser.join();
  EXPECT_EQ(ran.load(), 1);
}

}  // namespace
