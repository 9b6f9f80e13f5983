#include "framework/gtk/ui_dispatcher.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using fw::gtk::UiDispatcher;

// The default main loop, run on this thread (the dispatcher's UI thread)
// until `quit` or a generous time limit: a test that would hang fails.
class MainLoop {
 public:
  MainLoop() : loop_(g_main_loop_new(nullptr, FALSE)) {}
  ~MainLoop() { g_main_loop_unref(loop_); }
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // True when quit() ended it, false when the time ran out.
  bool run() {
    timed_out_ = false;
    const guint limit = g_timeout_add_seconds(30, &MainLoop::time_out, this);
    g_main_loop_run(loop_);
    if (!timed_out_) g_source_remove(limit);
    return !timed_out_;
  }
  void quit() { g_main_loop_quit(loop_); }

 private:
  static gboolean time_out(gpointer self) {
    auto* loop = static_cast<MainLoop*>(self);
    loop->timed_out_ = true;
    loop->quit();
    return G_SOURCE_REMOVE;
  }
  GMainLoop* loop_;
  bool timed_out_ = false;
};

TEST(UiDispatcher, JobsPostedFromOtherThreadsRunOnTheLoopInEachPostersOrder) {
  UiDispatcher ui;
  MainLoop loop;
  constexpr int kPosters = 4;
  constexpr int kJobs = 200;
  // Touched only by the jobs, on the UI thread.
  std::vector<std::vector<int>> ran(kPosters);
  int off_thread = 0;
  int left = kPosters * kJobs;
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int j = 0; j < kJobs; ++j) {
        ui.post([&, p, j] {
          if (!ui.on_ui_thread()) ++off_thread;
          ran[p].push_back(j);
          if (--left == 0) loop.quit();
        });
      }
    });
  }
  ASSERT_TRUE(loop.run());
  for (auto& poster : posters) poster.join();
  EXPECT_EQ(off_thread, 0);
  std::vector<int> in_order(kJobs);
  for (int j = 0; j < kJobs; ++j) in_order[j] = j;
  for (int p = 0; p < kPosters; ++p) EXPECT_EQ(ran[p], in_order) << "poster " << p;
}

TEST(UiDispatcher, CallFromAnotherThreadWaitsForTheResultOrWhatTheJobThrew) {
  UiDispatcher ui;
  MainLoop loop;
  int answer = 0;
  // Read here, after the caller has ended: the exception's own count of its
  // holders is out of the thread sanitizer's sight.
  std::exception_ptr thrown;
  std::thread caller([&] {
    answer = ui.call([&] { return ui.on_ui_thread() ? 42 : -1; });
    try {
      ui.call([]() -> int { throw std::runtime_error("no window"); });
    } catch (...) {
      thrown = std::current_exception();
    }
    ui.post([&] { loop.quit(); });
  });
  ASSERT_TRUE(loop.run());
  caller.join();
  EXPECT_EQ(answer, 42);
  ASSERT_TRUE(thrown);
  try {
    std::rethrow_exception(thrown);
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "no window");
  }
}

// On the UI thread a call runs at once, also inside a job of the loop: it
// never waits for the loop it is running in.
TEST(UiDispatcher, CallOnTheUiThreadRunsAtOnceEvenInsideAJob) {
  UiDispatcher ui;
  EXPECT_EQ(ui.call([] { return 7; }), 7);
  MainLoop loop;
  int inner = 0;
  ui.post([&] {
    inner = ui.call([] { return 8; });
    loop.quit();
  });
  ASSERT_TRUE(loop.run());
  EXPECT_EQ(inner, 8);
}

TEST(UiDispatcher, AJobThatThrowsIsReportedAndTheRestOfTheQueueRuns) {
  UiDispatcher ui;
  MainLoop loop;
  bool after = false;
  testing::internal::CaptureStderr();
  ui.post([] { throw std::runtime_error("broken job"); });
  ui.post([&] {
    after = true;
    loop.quit();
  });
  ASSERT_TRUE(loop.run());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "a job on the UI thread failed: broken job\n");
  EXPECT_TRUE(after);
}

// The checks of "UI thread only" are part of the test builds.
TEST(UiDispatcherDeathTest, ExpectUiThreadEndsTheProcessOffTheUiThread) {
  UiDispatcher ui;
  ui.expect_ui_thread("asking on the UI thread");
  EXPECT_DEATH(std::thread([&] { ui.expect_ui_thread("adding a listener"); }).join(),
               "adding a listener off the UI thread");
}

}  // namespace
