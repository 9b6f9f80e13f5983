/*
 * Drives ResponsivenessWatch and ProcessLossBudget with made-up times. tick(now) answers ping,
 * terminate or none. Answers, page speech, engine reports, restarts and load events move when the
 * next ping or end is due. next_due tells a caller when a tick would next decide something.
 * ProcessLossBudget records losses and says when enough have come close together.
 */
#include "framework/gtk/rules/process_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Action = fw::ResponsivenessWatch::Action;

// One step of a scenario: at `at` seconds, something happens, and the next
// tick answers `expect`.
struct Step {
  // Seconds from the clock's epoch; the switch below passes it only to tick, spoke, the engine
  // reports and loaded, so answer, restart and loading act at no time of their own.
  double at;
  // expect is compared only on tick steps; other steps leave it at none.
  enum { tick, answer, spoke, engine_hung, engine_ok, restart, loading, loaded } what;
  Action expect = Action::none;
};

struct Scenario {
  std::string name;
  std::vector<Step> steps;
};

// Converts fractional seconds to the clock's own duration, so 9.9 and 10 stay apart and a tick at
// 9.9 can fall just short of a ten-second limit.
fw::WatchClock::time_point at(double seconds) {
  return fw::WatchClock::time_point(
      std::chrono::duration_cast<fw::WatchClock::duration>(std::chrono::duration<double>(seconds)));
}

// The limits are strict: an unanswered ping at 0 gives none at 9.9 and terminate at 10, and a tick
// at 12 gives none, so a process is ended once. An engine report stands until engine_ok: with the
// report at 1 and the ping answered at 2.5, the end still comes at 11. While loading, a ping at 31
// is ended at 151, which is 120 s later.
TEST(ResponsivenessWatch, EndsAProcessOnlyAfterTenSecondsWithoutAnAnswer) {
  const std::vector<Scenario> scenarios = {
      {"answered pings never end it; one goes out every ten seconds at most",
       {{0, Step::tick, Action::ping},
        {1, Step::answer},
        {2, Step::tick, Action::none},
        {9.9, Step::tick, Action::none},
        {10, Step::tick, Action::ping},
        {19, Step::answer},
        {20, Step::tick, Action::ping}}},
      {"an unanswered ping ends it at ten seconds, once",
       {{0, Step::tick, Action::ping},
        {2, Step::tick, Action::none},
        {9.9, Step::tick, Action::none},
        {10, Step::tick, Action::terminate},
        {12, Step::tick, Action::none}}},
      {"the engine's report brings a ping at once, and counts from when it was made",
       {{0, Step::tick, Action::ping},
        {0.5, Step::answer},
        {1, Step::engine_hung},
        {2, Step::tick, Action::ping},
        {2.5, Step::answer},
        {3, Step::tick, Action::none},
        {10.9, Step::tick, Action::none},
        {11, Step::tick, Action::terminate}}},
      {"a page that speaks is still pinged after the engine's report, whose answer clears it",
       {{0, Step::tick, Action::ping},
        {0.5, Step::answer},
        {1.5, Step::spoke},
        {2, Step::engine_hung},
        {2.5, Step::spoke},
        {3, Step::tick, Action::ping},
        {3.2, Step::engine_ok},
        {4, Step::spoke},
        {13, Step::tick, Action::none},
        {14, Step::tick, Action::ping}}},
      {"a recovered engine clears its report",
       {{0, Step::engine_hung},
        {5, Step::engine_ok},
        {5, Step::tick, Action::ping},
        {6, Step::answer},
        {12, Step::tick, Action::none},
        {15, Step::tick, Action::ping}}},
      {"a page that speaks is not pinged; once silent, it is pinged ten seconds after it spoke",
       {{0, Step::tick, Action::ping},
        {1.5, Step::spoke},
        {3, Step::spoke},
        {10, Step::tick, Action::none},
        {12.9, Step::tick, Action::none},
        {13, Step::tick, Action::ping},
        {22.9, Step::tick, Action::none},
        {23, Step::tick, Action::terminate}}},
      {"the engine's own report is not undone by the page speaking",
       {{0, Step::engine_hung}, {5, Step::spoke}, {10, Step::tick, Action::terminate}}},
      {"a restart forgets the outstanding ping, the end and when it last pinged",
       {{0, Step::tick, Action::ping},
        {10, Step::tick, Action::terminate},
        {11, Step::restart},
        {12, Step::tick, Action::ping},
        {21, Step::tick, Action::none},
        {22, Step::tick, Action::terminate}}},
      {"while its page loads, a process is given two minutes to answer, a new document "
       "in it included",
       {{0, Step::loading},
        {1, Step::tick, Action::ping},
        {11, Step::tick, Action::none},
        {30, Step::restart},
        {31, Step::tick, Action::ping},
        {150.9, Step::tick, Action::none},
        {151, Step::tick, Action::terminate}}},
      {"while its page loads, the engine's report is given two minutes too",
       {{0, Step::loading},
        {1, Step::engine_hung},
        {1, Step::tick, Action::ping},
        {120.9, Step::tick, Action::none},
        {121, Step::tick, Action::terminate}}},
      {"a finished load shows it alive: ten seconds count from there, for the ping and the "
       "engine's report alike",
       {{0, Step::loading},
        {1, Step::tick, Action::ping},
        {2, Step::engine_hung},
        {40, Step::loaded},
        {40, Step::tick, Action::ping},
        {49.9, Step::tick, Action::none},
        {50, Step::tick, Action::terminate}}},
      {"a page loaded again after its process was lost is given the load's time again",
       {{0, Step::tick, Action::ping},
        {10, Step::tick, Action::terminate},
        {10.5, Step::restart},
        {10.5, Step::loading},
        {11, Step::tick, Action::ping},
        {21, Step::tick, Action::none},
        {25, Step::loaded},
        {35, Step::tick, Action::ping},
        {45, Step::tick, Action::terminate}}},
  };
  // Each scenario starts from a fresh watch, so no state carries over from the one before.
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    fw::ResponsivenessWatch watch;
    for (const auto& step : scenario.steps) {
      SCOPED_TRACE(step.at);
      switch (step.what) {
        case Step::tick:
          EXPECT_EQ(watch.tick(at(step.at)), step.expect);
          break;
        case Step::answer:
          watch.ping_answered();
          break;
        case Step::spoke:
          watch.page_spoke(at(step.at));
          break;
        case Step::engine_hung:
          watch.engine_reports(false, at(step.at));
          break;
        case Step::engine_ok:
          watch.engine_reports(true, at(step.at));
          break;
        case Step::restart:
          watch.restart();
          break;
        case Step::loading:
          watch.page_loading();
          break;
        case Step::loaded:
          watch.page_loaded(at(step.at));
          break;
      }
    }
  }
}

// Ticked only when it says a decision is due, the watch decides as one ticked
// all the time would, without waking in between.
TEST(ResponsivenessWatch, SaysWhenItsNextDecisionIsDue) {
  // A fresh watch is due at once: nothing has been pinged yet.
  fw::ResponsivenessWatch watch;
  EXPECT_EQ(watch.next_due(at(0)), at(0));
  ASSERT_EQ(watch.tick(at(0)), Action::ping);
  EXPECT_EQ(watch.next_due(at(0)), at(10)) << "an outstanding ping is due to end it";
  watch.ping_answered();
  EXPECT_EQ(watch.next_due(at(1)), at(10)) << "answered: the next ping";
  watch.page_spoke(at(2));
  EXPECT_EQ(watch.next_due(at(2)), at(12)) << "the page spoke: ten seconds after that";
  watch.engine_reports(false, at(3));
  EXPECT_EQ(watch.next_due(at(3)), at(3)) << "the engine's report: a ping at once";
  ASSERT_EQ(watch.tick(at(3)), Action::ping);
  EXPECT_EQ(watch.next_due(at(3)), at(13)) << "the ping and the report both stand";
  // A past due time is reported as the given now, not as the earlier 13, so a caller that is late
  // ticks at once.
  EXPECT_EQ(watch.next_due(at(14)), at(14)) << "past due: at once";
  ASSERT_EQ(watch.tick(at(13)), Action::terminate);
  // After terminate nothing is due until restart, which makes the watch due at once again.
  EXPECT_EQ(watch.next_due(at(13)), std::nullopt) << "ended: nothing more to decide";
  watch.restart();
  EXPECT_EQ(watch.next_due(at(20)), at(20));
  watch.page_loading();
  ASSERT_EQ(watch.tick(at(20)), Action::ping);
  // The ping at 20 is ended no sooner than 140 while loading, which is 120 s later, not 10.
  EXPECT_EQ(watch.next_due(at(20)), at(140)) << "loading: two minutes for the answer";
  watch.page_loaded(at(30));
  EXPECT_EQ(watch.next_due(at(30)), at(40)) << "loaded: the next ping, ten seconds on";
}

// The time window is strict. In the second case the loss at 60 does not spend the budget, because
// the loss at 0 is a full 60 s earlier. At 61, losses 30, 60 and 61 do spend it. In the third case
// no three losses ever fall within 60 s. In the fourth, earlier losses at 0 and 1 do not count
// toward the three at 100 to 102.
TEST(ProcessLossBudget, IsSpentByTheThirdLossWithinSixtySeconds) {
  const std::vector<std::pair<std::vector<double>, std::vector<bool>>> cases = {
      {{0, 10, 20}, {false, false, true}},
      {{0, 30, 60, 61}, {false, false, false, true}},
      {{0, 59, 120, 121}, {false, false, false, false}},
      {{0, 1, 100, 101, 102}, {false, false, false, false, true}},
  };
  // Each case starts a fresh budget, and every loss's answer is checked, not only the last.
  for (const auto& [times, spent] : cases) {
    fw::ProcessLossBudget budget;
    for (size_t i = 0; i < times.size(); ++i)
      EXPECT_EQ(budget.record(at(times[i])), spent[i]) << "loss at " << times[i] << " s";
  }
}

}  // namespace
