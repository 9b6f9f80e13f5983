/*
 * Checks PendingGeometry, which holds a window's asked-for position and size and reports them in
 * place of the window's own values. A hold ends when a report matches what was asked, or, while
 * the window is mapped, once a second has passed since the latest ask. outer_position and
 * outer_size return nullopt when the window's own report should count. A position asked for while
 * hidden is also handed back once, after the map, by take_position_after_map.
 */
#include "framework/gtk/rules/pending_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using fw::PendingGeometry;
using fw::PhysicalPosition;
using fw::PhysicalSize;
using Clock = PendingGeometry::Clock;

// Builds a time point n milliseconds after the clock's epoch, so each case's timing is exact and
// does not depend on the real clock.
Clock::time_point ms(int n) { return Clock::time_point(std::chrono::milliseconds(n)); }

// What the geometry stands in for at one moment.
struct Expect {
  int at_ms;
  bool mapped;
  std::optional<PhysicalPosition> position;
  std::optional<PhysicalSize> size;
};

// The steps run on a fresh PendingGeometry, and each Expect then queries it at its own time and
// mapped state.
struct Case {
  std::string name;
  std::function<void(PendingGeometry&)> steps;
  std::vector<Expect> expects;
};

TEST(PendingGeometry, WhatWasAskedForStandsUntilReportedOrOneSecondHasPassed) {
  const PhysicalPosition p{100, 200};
  const PhysicalSize s{216, 326};
  const std::vector<Case> cases = {
      {"nothing asked: the window's own report counts",
       [](PendingGeometry&) {},
       {{0, true, std::nullopt, std::nullopt}, {0, false, std::nullopt, std::nullopt}}},
      {"a mapped window's position and size stand for just under a second",
       [&](PendingGeometry& g) {
         // Asked at 0, both stand at 999 ms and are gone at 1000, so the hold ends at exactly one
         // second.
         g.ask_position(p, ms(0));
         g.ask_size(s, ms(0));
       },
       {{999, true, p, s}, {1000, true, std::nullopt, std::nullopt}}},
      {"a hidden window's position stands however long; its size is GTK's own",
       [&](PendingGeometry& g) {
         // The same asks as above; only the mapped flag differs, and it alone decides that the
         // position outlasts the second and the size does not stand at all.
         g.ask_position(p, ms(0));
         g.ask_size(s, ms(0));
       },
       {{60'000, false, p, std::nullopt}}},
      {"a report of the asked-for geometry ends it",
       [&](PendingGeometry& g) {
         g.ask_position(p, ms(0));
         g.ask_size(s, ms(0));
         g.reported(p, s);
       },
       {{10, true, std::nullopt, std::nullopt}, {10, false, std::nullopt, std::nullopt}}},
      {"a report of other geometry (an earlier move) leaves it standing",
       [&](PendingGeometry& g) {
         g.ask_position(p, ms(0));
         g.ask_size(s, ms(0));
         // Both values differ from what was asked, so this report ends neither hold; a report must
         // match to end one.
         g.reported({90, 200}, {200, 300});
       },
       {{10, true, p, s}}},
      {"a later ask renews the hold of both",
       [&](PendingGeometry& g) {
         // The size asked at 0 still stands at 1500 because the position asked at 800 renews it;
         // both are gone at 1800, which is 1000 ms after 800.
         g.ask_size(s, ms(0));
         g.ask_position(p, ms(800));
       },
       {{1500, true, p, s}, {1800, true, std::nullopt, std::nullopt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PendingGeometry geometry;
    c.steps(geometry);
    for (const auto& e : c.expects) {
      SCOPED_TRACE(e.at_ms);
      EXPECT_EQ(geometry.outer_position(e.mapped, ms(e.at_ms)), e.position);
      EXPECT_EQ(geometry.outer_size(e.mapped, ms(e.at_ms)), e.size);
    }
  }
}

// showing(false) with an asked position makes take_position_after_map return it; an already mapped
// window returns nothing.
TEST(PendingGeometry, APositionSetWhileHiddenIsAppliedAgainOnceAfterTheMap) {
  const std::vector<std::tuple<std::string, bool, bool, std::optional<PhysicalPosition>>> cases = {
      {"hidden, with a position", true, false, PhysicalPosition{-53, 700}},
      {"hidden, without one", false, false, std::nullopt},
      {"already mapped", true, true, std::nullopt},
  };
  for (const auto& [name, asked, mapped, expected] : cases) {
    SCOPED_TRACE(name);
    PendingGeometry geometry;
    if (asked) geometry.ask_position({-53, 700}, ms(0));
    geometry.showing(mapped);
    EXPECT_EQ(geometry.take_position_after_map(), expected);
    // A take clears what it returned, so a second call yields nothing, yet hidden_position keeps
    // the asked position after both takes.
    EXPECT_EQ(geometry.take_position_after_map(), std::nullopt);
    EXPECT_EQ(geometry.hidden_position(),
              asked ? std::optional<PhysicalPosition>({-53, 700}) : std::nullopt);
  }
}

}  // namespace
