#include "util/thread_entry.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

TEST(ThreadEntry, NamesTheThreadAndReportsWhatTheBodyThrowsInsteadOfEndingTheProcess) {
  std::string name;
  testing::internal::CaptureStderr();
  std::thread thread([&name] {
    util::run_thread_entry("a-long-thread-name", [&name] {
      char shown[16] = {};
      pthread_getname_np(pthread_self(), shown, sizeof shown);
      name = shown;
      throw std::runtime_error("lost the display");
    });
  });
  thread.join();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "the a-long-thread-name thread failed: lost the display\n");
  EXPECT_EQ(name, "a-long-thread-n");
}

// The hit-test threads' bodies hold their channel ends, which only move.
TEST(ThreadEntry, StartsAMoveOnlyBodyOnADetachedThread) {
  auto ran = std::make_unique<std::promise<void>>();
  auto done = ran->get_future();
  auto status =
      util::start_detached_thread("move-only", [ran = std::move(ran)] { ran->set_value(); });
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

}  // namespace
