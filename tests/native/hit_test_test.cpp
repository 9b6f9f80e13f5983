#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "app/hit_test.h"
#include "fake_framework.h"

namespace {

using records::Rect;

constexpr double kMargin = app::kHitMargin;

// The grown rectangle's edges in physical pixels, as inside_any reads them.
struct Edges {
  double left, top, right, bottom;
};
Edges grown(const Rect& r, double s) {
  const double m = kMargin * s;
  return {r.x * s - m, r.y * s - m, (r.x + r.w) * s + m, (r.y + r.h) * s + m};
}

TEST(InsideAny, SolidSpanAt144Dpi) {
  const Rect r{.x = 10, .y = 20, .w = 100, .h = 200};
  const std::vector<Rect> rects{r};
  const double s = 1.5;
  const Edges e = grown(r, s);
  EXPECT_TRUE(app::inside_any(rects, e.left, e.top, s));
  EXPECT_TRUE(app::inside_any(rects, e.right, e.bottom, s));
  EXPECT_FALSE(app::inside_any(rects, e.left - 1, 100, s));
  EXPECT_FALSE(app::inside_any(rects, e.right + 1, 100, s));
  EXPECT_FALSE(app::inside_any(rects, 100, e.top - 1, s));
  EXPECT_FALSE(app::inside_any(rects, 100, e.bottom + 1, s));
}

TEST(InsideAny, ZeroSizeNegativeAndEmpty) {
  const std::vector<Rect> dot{{50, 50, 0, 0}};
  EXPECT_TRUE(app::inside_any(dot, 50 - kMargin, 50 - kMargin, 1.0));
  EXPECT_TRUE(app::inside_any(dot, 50 + kMargin, 50 + kMargin, 1.0));
  EXPECT_FALSE(app::inside_any(dot, 50 + kMargin + 1, 50, 1.0));
  // w = -m: the widened span is m pixels wide, from 50 - m to 50.
  const std::vector<Rect> narrow{{50, 50, -kMargin, 0}};
  EXPECT_TRUE(app::inside_any(narrow, 50, 50, 1.0));
  EXPECT_FALSE(app::inside_any(narrow, 51, 50, 1.0));
  // w × s + 2m below zero: nothing matches.
  const std::vector<Rect> empty{{50, 50, -(2 * kMargin + 1), 0}};
  for (double dx = 50 - 5 * kMargin; dx <= 50 + 5 * kMargin; dx += 0.5)
    EXPECT_FALSE(app::inside_any(empty, dx, 50, 1.0));
  EXPECT_FALSE(app::inside_any({}, 0, 0, 1.0));
  // The first match ends the search; later rectangles still count.
  EXPECT_TRUE(app::inside_any({{0, 0, 1, 1}, {100, 100, 10, 10}}, 105, 105, 1.0));
}

// Polls until `done` holds, for a generous while: the threads under test
// take their time on a loaded machine. False when it never does.
template <typename F>
bool eventually(F done) {
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

struct Pointer {
  std::optional<fw::PointerReading> reading;
  double scale = 1.0;
  app::PointerSource source() {
    return {[this] { return reading; }, [this] { return scale; }, {}};
  }
};

std::optional<bool> through(const std::optional<app::HitDecision>& decided) {
  if (!decided) return std::nullopt;
  return decided->click_through;
}

TEST(HitDecision, RecordsUnforcedTests) {
  app::Cells cells;
  const Rect r{.x = 10, .y = 20, .w = 100, .h = 200};
  const records::HitConfig declared{.rects = {r}, .force = false};
  // The client area starts left of and above the primary monitor; the
  // pointer is on the grown rectangle's top left corner.
  const Edges e = grown(r, 1.5);
  const auto left = static_cast<int32_t>(e.left), top = static_cast<int32_t>(e.top);
  ASSERT_EQ(left, e.left);
  ASSERT_EQ(top, e.top);
  fw::PointerReading reading{-1920 + left, -1080 + top, -1920, -1080};
  EXPECT_EQ(through(app::decide_hit(cells, declared, reading, 1.5)), false);  // inside
  records::HitDebug d = cells.hit_debug.get();
  EXPECT_EQ(d.cursor_x, -1920 + left);
  EXPECT_EQ(d.origin_y, -1080);
  EXPECT_EQ(d.scale, 1.5);
  EXPECT_EQ(d.rects, 1u);
  EXPECT_TRUE(d.inside);
  EXPECT_FALSE(d.want);
  EXPECT_EQ(d.ticks, 1u);

  reading.cursor_x -= 1;  // one pixel left of it: outside
  EXPECT_EQ(through(app::decide_hit(cells, declared, reading, 1.5)), true);
  EXPECT_TRUE(cells.hit_debug.get().want);
  EXPECT_EQ(cells.hit_debug.get().ticks, 2u);
}

TEST(HitDecision, EmptyListPassesEverythingThrough) {
  app::Cells cells;
  EXPECT_EQ(through(app::decide_hit(cells, {{}, false}, fw::PointerReading{5, 5, 0, 0}, 1.0)),
            true);
  EXPECT_EQ(cells.hit_debug.get().rects, 0u);
  EXPECT_FALSE(cells.hit_debug.get().inside);
}

TEST(HitDecision, ForceTakesInputAndRecordsNothing) {
  app::Cells cells;
  ASSERT_TRUE(app::decide_hit(cells, {{}, false}, fw::PointerReading{5, 5, 0, 0}, 1.0));
  const auto forced = app::decide_hit(cells, {{}, true}, fw::PointerReading{99, 5, 0, 0}, 1.0);
  EXPECT_EQ(through(forced), false);
  EXPECT_FALSE(forced->applied_through);
  EXPECT_EQ(cells.hit_debug.get().ticks, 1u);
  EXPECT_EQ(cells.hit_debug.get().cursor_x, 5);
  // Forced needs no reading, and answers the state the applier last handed over.
  cells.hit_debug.with([](records::HitDebug& d) { d.applied = 1; });
  EXPECT_TRUE(app::decide_hit(cells, {{}, true}, std::nullopt, 1.0)->applied_through);
}

TEST(HitDecision, UnreadablePointerDecidesNothing) {
  app::Cells cells;
  EXPECT_FALSE(app::decide_hit(cells, {{}, false}, std::nullopt, 1.0));
  EXPECT_EQ(cells.hit_debug.get().ticks, 0u);
}

TEST(HitPoller, NoDeclarationDecidesNothing) {
  app::Cells cells;
  Pointer pointer{fw::PointerReading{10, 10, 0, 0}};
  app::HitPoller poller(cells, pointer.source());
  EXPECT_FALSE(poller.tick());
  EXPECT_EQ(cells.hit_debug.get().ticks, 0u);
  EXPECT_EQ(cells.hit_debug.get().scale, 0.0);
}

TEST(HitPoller, ScaleZeroCountsAsOne) {
  app::Cells cells;
  cells.hit_config.set(records::HitConfig{.rects = {{.x = 10, .y = 10, .w = 10, .h = 10}}});
  // On the corner of the rectangle grown at scale 1.
  const auto corner = static_cast<int32_t>(10 - kMargin);
  Pointer pointer{fw::PointerReading{corner, corner, 0, 0}, 0.0};
  app::HitPoller poller(cells, pointer.source());
  EXPECT_EQ(poller.tick(), false);
  EXPECT_EQ(cells.hit_debug.get().scale, 1.0);
  pointer.reading->cursor_x = corner - 1;
  EXPECT_EQ(poller.tick(), true);
}

TEST(CursorApplier, HandsOverTheFirstValueAndThenOnlyChanges) {
  app::Cells cells;
  auto pet = std::make_shared<fake::Window>("pet");
  auto [sender, receiver] = app::DecisionChannel::make();
  for (bool v : {false, false, true, true, true, false}) {
    // One at a time, so that the applier sees each.
    ASSERT_TRUE(sender.send(v));
  }
  {
    auto moved = std::move(sender);  // the poller goes away: the applier ends
  }
  app::run_cursor_applier(cells, std::move(receiver), pet);
  // Everything was already waiting: only the newest counts.
  EXPECT_EQ(pet->ignore_calls(), std::vector<bool>{false});
  EXPECT_EQ(cells.hit_debug.get().applied, 0);
}

TEST(CursorApplier, ChangesOnceForEachChangeOfDecision) {
  app::Cells cells;
  auto pet = std::make_shared<fake::Window>("pet");
  auto [sender, receiver] = app::DecisionChannel::make();
  std::thread applier(app::run_cursor_applier, std::ref(cells), std::move(receiver), pet);
  // Each change is sent once the one before it was handed over: a repeat
  // waiting with it may be taken with it, which changes nothing.
  const auto attempts = [&](size_t n) {
    return eventually([&] { return pet->ignore_attempts() >= n; });
  };
  size_t changes = 0;
  std::optional<bool> last;
  for (bool v : {false, false, true, true, false, false, false, true}) {
    sender.send(v);
    if (v != last) {
      ASSERT_TRUE(attempts(++changes));
    }
    last = v;
  }
  EXPECT_EQ(pet->ignore_calls(), (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(eventually([&] { return cells.hit_debug.get().applied == 1; }));

  // A hand-over that cannot be posted keeps `applied` and is tried again with
  // the next value that differs from the state last applied.
  pet->ignore_fails = true;
  sender.send(false);
  ASSERT_TRUE(attempts(++changes));
  EXPECT_EQ(cells.hit_debug.get().applied, 1);
  pet->ignore_fails = false;
  sender.send(true);
  sender.send(false);
  ASSERT_TRUE(attempts(++changes));
  EXPECT_EQ(pet->ignore_calls(), (std::vector<bool>{false, true, false, true, false}));
  EXPECT_TRUE(eventually([&] { return cells.hit_debug.get().applied == 0; }));
  { auto gone = std::move(sender); }
  applier.join();
}

TEST(HitPoller, SendsEachChangeOfDecisionAndEndsWithoutReceiver) {
  app::Cells cells;
  // Forced solid, which is the window's state as created: one decision,
  // however many ticks pass.
  cells.hit_config.set(records::HitConfig{.force = true});
  Pointer pointer{fw::PointerReading{1, 1, 0, 0}};
  auto [sender, receiver] = app::DecisionChannel::make();
  std::thread poller(app::run_hit_poller, std::ref(cells), pointer.source(), std::move(sender),
                     app::HitSchedule{});
  EXPECT_EQ(receiver.receive_newest(), false);
  std::this_thread::sleep_for(5 * app::kHitPeriod);
  EXPECT_EQ(receiver.waiting(), 0u) << "the unchanged ticks sent nothing";
  cells.hit_config.set(records::HitConfig{.force = false});
  EXPECT_EQ(receiver.receive_newest(), true);
  { auto gone = std::move(receiver); }
  poller.join();  // ends at its next tick
  EXPECT_GE(cells.hit_debug.get().ticks, 1u);
}

TEST(HitPoller, SendsADecisionAgainUntilItIsApplied) {
  app::Cells cells;
  cells.hit_config.set(records::HitConfig{.force = false});
  Pointer pointer{fw::PointerReading{1, 1, 0, 0}};
  auto [sender, receiver] = app::DecisionChannel::make();
  std::thread poller(app::run_hit_poller, std::ref(cells), pointer.source(), std::move(sender),
                     app::HitSchedule{});
  const auto ticks = [&] { return cells.hit_debug.get().ticks; };
  // The applier could not change the window: the same decision comes again.
  EXPECT_EQ(receiver.receive_newest(), true);
  // A name the check can capture (a structured binding is not one for every
  // compiler).
  const auto& decisions = receiver;
  EXPECT_TRUE(eventually([&] { return decisions.waiting() > 0; }));
  // Each tick reads `applied` as it counts itself: the ticks after this one
  // see the decision applied, and the last one before it has sent its
  // repeat once the next has counted itself.
  const size_t applied_at = cells.hit_debug.with([](records::HitDebug& d) {
    d.applied = 1;
    return d.ticks;
  });
  ASSERT_TRUE(eventually([&] { return ticks() >= applied_at + 1; }));
  EXPECT_EQ(receiver.receive_newest(), true);
  const size_t drained_at = ticks();
  ASSERT_TRUE(eventually([&] { return ticks() >= drained_at + 2; }));
  EXPECT_EQ(receiver.waiting(), 0u) << "applied, so nothing more is sent";
  { auto gone = std::move(receiver); }
  poller.join();
}

TEST(HitPoller, TicksOnAFixedScheduleAndTestsAtOnceOnMotion) {
  app::Cells cells;
  cells.hit_config.set(records::HitConfig{.force = false});
  Pointer pointer{fw::PointerReading{1, 1, 0, 0}};
  auto [sender, receiver] = app::DecisionChannel::make();
  std::optional<app::DecisionChannel::Receiver> alive{std::move(receiver)};
  using Clock = app::HitSchedule::Clock;
  constexpr Clock::duration period = app::kHitPeriod;
  const Clock::time_point start{};
  // The clock moves only while the poller waits: to the time it waits until,
  // or not at all when motion ends the wait, and on by what the test after
  // it takes.
  struct Wait {
    bool motion;
    Clock::duration test_takes;
  };
  const std::vector<Wait> waits{
      {false, period / 2}, {true, {}}, {false, 3 * period}, {false, {}}, {false, {}}};
  Clock::time_point now = start;
  std::vector<Clock::duration> waited_until;
  app::HitSchedule schedule{
      .period = period,
      .now = [&] { return now; },
      .wait_until =
          [&](Clock::time_point until) {
            const Wait wait = waits.at(waited_until.size());
            if (!wait.motion) now = until;
            now += wait.test_takes;
            waited_until.push_back(until - start);
            if (waited_until.size() == waits.size()) alive.reset();
            return wait.motion;
          },
  };
  app::run_hit_poller(cells, pointer.source(), std::move(sender), schedule);
  // Motion is tested at once and the next tick keeps its time; a test
  // shorter than the period does not delay the next; one that runs past the
  // next time starts the schedule again from its end, with no burst.
  EXPECT_EQ(waited_until,
            (std::vector<Clock::duration>{period, 2 * period, 2 * period, 6 * period, 7 * period}));
  EXPECT_EQ(cells.hit_debug.get().ticks, waits.size()) << "one test after each wait";
}

}  // namespace

// A pointer that counts the platform's reads and reports motion when told.
struct WatchedPointer {
  std::optional<fw::PointerReading> reading;
  int reads = 0;
  bool moving = false;
  app::PointerSource source() {
    return {[this] {
              ++reads;
              return reading;
            },
            [] { return 1.0; }, [this] { return std::exchange(moving, false); }};
  }
};

TEST(HitPoller, ReadsThePointerOnlyAfterMotionANewDeclarationOrAnAsk) {
  app::Cells cells;
  cells.hit_config.set(records::HitConfig{.rects = {{.x = 10, .y = 10, .w = 10, .h = 10}}});
  WatchedPointer pointer{fw::PointerReading{15, 15, 0, 0}};
  app::HitPoller poller(cells, pointer.source());
  EXPECT_EQ(poller.tick(), false);  // inside: click-through off
  for (int i = 0; i < 3; ++i) EXPECT_EQ(poller.tick(), std::nullopt) << "sent already";
  EXPECT_EQ(pointer.reads, 1);
  // Every tick is still a recorded test, with what a read would have given.
  EXPECT_EQ(cells.hit_debug.get().ticks, 4u);
  EXPECT_EQ(cells.hit_debug.get().cursor_x, 15);

  // Moved where the platform reports nothing: the old reading stands,
  // however many ticks pass, until hit_debug is asked for.
  pointer.reading = fw::PointerReading{40, 40, 0, 0};
  for (int i = 0; i < 100; ++i) poller.tick();
  EXPECT_EQ(pointer.reads, 1);
  EXPECT_EQ(cells.hit_debug.get().cursor_x, 15);
  cells.hit_reading_asked = true;
  EXPECT_EQ(poller.tick(), true);
  EXPECT_EQ(pointer.reads, 2);
  EXPECT_EQ(cells.hit_debug.get().cursor_x, 40);
  poller.tick();
  EXPECT_EQ(pointer.reads, 2) << "one ask, one reading";

  pointer.reading = fw::PointerReading{15, 15, 0, 0};
  pointer.moving = true;
  EXPECT_EQ(poller.tick(), false);
  EXPECT_EQ(pointer.reads, 3);
  pointer.reading = fw::PointerReading{40, 40, 0, 0};
  pointer.moving = true;
  EXPECT_EQ(poller.tick(), true);
  EXPECT_EQ(pointer.reads, 4);
  EXPECT_EQ(cells.hit_debug.get().cursor_x, 40);
  EXPECT_TRUE(cells.hit_debug.get().want);

  // A new declaration is tested with a fresh reading, motion or not.
  pointer.reading = fw::PointerReading{41, 41, 0, 0};
  cells.hit_config.set(records::HitConfig{.rects = {{.x = 30, .y = 30, .w = 20, .h = 20}}});
  EXPECT_EQ(poller.tick(), false);
  EXPECT_EQ(pointer.reads, 5);
  EXPECT_EQ(cells.hit_debug.get().cursor_x, 41);
  // The same declaration again is no change.
  cells.hit_config.set(records::HitConfig{.rects = {{.x = 30, .y = 30, .w = 20, .h = 20}}});
  poller.tick();
  EXPECT_EQ(pointer.reads, 5);
}

TEST(HitPoller, ForcedOrUnreadableAndWithoutMotionReports) {
  app::Cells cells;
  cells.hit_config.set(records::HitConfig{.force = true});
  WatchedPointer pointer{std::nullopt};
  app::HitPoller poller(cells, pointer.source());
  EXPECT_EQ(poller.tick(), false);
  poller.tick();
  EXPECT_EQ(pointer.reads, 0) << "a forced declaration needs no pointer";

  // An unreadable pointer is asked again at every tick, not kept.
  cells.hit_config.set(records::HitConfig{.force = false});
  EXPECT_EQ(poller.tick(), std::nullopt);
  EXPECT_EQ(poller.tick(), std::nullopt);
  EXPECT_EQ(pointer.reads, 2);
  pointer.reading = fw::PointerReading{1, 1, 0, 0};
  EXPECT_EQ(poller.tick(), true);
  EXPECT_EQ(pointer.reads, 3);
  poller.tick();
  EXPECT_EQ(pointer.reads, 3);

  // A platform that cannot report motion: every tick reads.
  WatchedPointer plain{fw::PointerReading{1, 1, 0, 0}};
  app::PointerSource source = plain.source();
  source.moved = nullptr;
  app::HitPoller every_tick(cells, source);
  for (int i = 0; i < 3; ++i) every_tick.tick();
  EXPECT_EQ(plain.reads, 3);
}
