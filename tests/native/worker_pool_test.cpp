#include "framework/gtk/rules/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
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

// A pool whose threads are all waiting for work must be destroyable: a start
// that fails before the event loop destroys it at once.
TEST(WorkerPool, DestroyingAnIdlePoolReturnsPromptly) {
  auto destroyed = std::async(std::launch::async, [] { fw::WorkerPool pool(2); });
  EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(WorkerPool, DestroyingLetsTheRunningJobEndAndDropsTheRest) {
  std::atomic<int> ran{0};
  std::promise<void> started;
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
    pool.spawn([&] { ++ran; });
    started.get_future().wait();
    releaser = std::thread([&release] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      release.set_value();
    });
  }
  releaser.join();
  EXPECT_EQ(ran.load(), 1);
}

}  // namespace
