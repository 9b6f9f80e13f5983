/*
 * Tests the layout computed from the primary monitor: the largest allowed pet scale, the sprite,
 * headroom, bubble and window sizes, and the init-info record built from them. It also tests the
 * anchor that keeps the window's bottom centre fixed while its size changes. An anchor holds the
 * bottom centre plus the position the window was put at. continue_run keeps the anchor while the
 * window still stands at that position and starts a new one otherwise, so repeated resizes do not
 * add up their rounding. The ApplyLayout tests drive apply_layout against a fake app and window
 * and check the window calls, the stored cells, the emitted events and how failed reads or window
 * operations are handled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/layout.h"
#include "app/layout_anchor.h"
#include "fake_framework.h"
#include "test_support.h"

namespace {

// One worked example: h, w, r and b are the physical sprite height, sprite width, headroom and
// bubble width. sprite_w and sprite_h are the record's sizes, which are the physical sizes divided
// by the monitor's scale factor (219 / 1.5 = 146 on the third row).
struct Row {
  fw::Monitor monitor;
  double max_scale;
  double h, w, r, b;
  uint32_t width, height;
  double sprite_w, sprite_h;
};

TEST(Layout, WorkedExamplesWithDefaultScales) {
  // The rows follow a unit of one tenth of the shorter side: on the first row 108 × 1.35 = 145.8
  // rounds to 146 tall, and 146 × 0.75 = 109.5 rounds to 110 wide. Headroom is 150 × 1.2 = 180,
  // and the bubble is 180 × 1.2 = 216.
  const Row rows[] = {
      {fake::monitor(1920, 1080), 2.0, 146, 110, 180, 216, 216, 326, 110, 146},
      {fake::monitor(1680, 1050), 2.0, 142, 107, 180, 216, 216, 322, 107, 142},
      {fake::monitor(3840, 2160, 1.5), 384.0 / 216, 292, 219, 270, 324, 324, 562, 146, 292.0 / 1.5},
  };
  for (const Row& row : rows) {
    EXPECT_DOUBLE_EQ(app::max_pet_scale(row.monitor), row.max_scale);
    const app::LayoutSizes s = app::compute_layout(row.monitor, 1.35, 1.2);
    EXPECT_EQ(s.sprite_h, row.h);
    EXPECT_EQ(s.sprite_w, row.w);
    EXPECT_EQ(s.headroom, row.r);
    EXPECT_EQ(s.bubble_w, row.b);
    // Window height is headroom plus sprite height (180 + 146 = 326), and width is the wider of
    // bubble and sprite (216).
    EXPECT_EQ(s.window, (fw::PhysicalSize{row.width, row.height}));
    // The record's headroom and bubble width are logical: the 4K row's 270 and 324 divided by 1.5
    // give 180 and 216, the same as the other rows.
    const records::InitInfo info = app::make_init_info(row.monitor, s, 1.2);
    EXPECT_EQ(info.sprite_w, row.sprite_w);
    EXPECT_EQ(info.sprite_h, row.sprite_h);
    EXPECT_DOUBLE_EQ(info.headroom, 180);
    EXPECT_DOUBLE_EQ(info.bubble_max_w, 216);
    EXPECT_EQ(info.version, testing_support::project_version());
  }
}

TEST(Layout, ScalesAreBoundedForTheWindowButNotForTheRecord) {
  const fw::Monitor m = fake::monitor(1920, 1080);
  // Pet scale 0 is raised to 0.5, giving 108 × 0.5 = 54 tall and 40.5, rounded to 41, wide. Bubble
  // scale -1 is also raised to 0.5, giving headroom 75 and bubble width 90, so the window is 90 ×
  // (75 + 54).
  app::LayoutSizes low = app::compute_layout(m, 0, -1);
  EXPECT_EQ(low.sprite_h, 54);
  EXPECT_EQ(low.sprite_w, 41);
  EXPECT_EQ(low.window, (fw::PhysicalSize{90, 129}));
  // The record takes the bubble scale unbounded: 150 × -1 and 180 × -1.
  records::InitInfo low_info = app::make_init_info(m, low, -1);
  EXPECT_EQ(low_info.sprite_w, 41);
  EXPECT_EQ(low_info.sprite_h, 54);
  EXPECT_EQ(low_info.headroom, -150);
  EXPECT_EQ(low_info.bubble_max_w, -180);

  // Pet scale 5 is capped at max_pet_scale, which is 2 here, giving 216 tall and 162 wide. Bubble
  // scale 3 is capped at 2, giving headroom 300 and bubble width 360, so the window is 360 × 516.
  // The record still uses 3: 150 × 3 = 450 and 180 × 3 = 540.
  app::LayoutSizes high = app::compute_layout(m, 5, 3);
  EXPECT_EQ(high.sprite_h, 216);
  EXPECT_EQ(high.sprite_w, 162);
  EXPECT_EQ(high.window, (fw::PhysicalSize{360, 516}));
  records::InitInfo high_info = app::make_init_info(m, high, 3);
  EXPECT_EQ(high_info.headroom, 450);
  EXPECT_EQ(high_info.bubble_max_w, 540);
}

TEST(Layout, MaxPetScaleFromTheShorterSide) {
  // The expected values fit a unit of the shorter side divided by 10, with halves rounded up and a
  // floor of 1, and a scale of 384 / unit bounded to [0.5, 2]. 1925 gives 193 and 1.98963…; 1924
  // gives 192 and exactly 2; 7675 gives 768 and 0.5; 20000 falls below 0.5 and is raised to it.
  const std::pair<uint32_t, double> cases[] = {
      {1080, 2.0},
      {2160, 1.7777777777777777},
      {1925, 1.9896373056994818},
      {1924, 2.0},
      {7675, 0.5},
      {7684, 0.5},
      {20000, 0.5},
      {0, 2.0},
  };
  for (const auto& [side, expected] : cases) {
    // Each side is tried as both the height and the width, so only the shorter side counts.
    EXPECT_EQ(app::max_pet_scale(fake::monitor(side + 1000, side)), expected) << side;
    EXPECT_EQ(app::max_pet_scale(fake::monitor(side, side + 1000)), expected) << side;
  }
  // A 0 × 0 monitor: unit 1, so the sprite is one or two pixels tall.
  EXPECT_EQ(app::compute_layout(fake::monitor(0, 0), 1.35, 1.2).sprite_h, 1);
  EXPECT_EQ(app::compute_layout(fake::monitor(0, 0), 2, 1.2).sprite_h, 2);
}

// Halves round away from zero: -998.5 to -999, 101.5 to 102.
TEST(Layout, BottomCentreStaysPut) {
  // Going through an anchor keeps the bottom centre in place across a size change.
  const auto keep_bottom_centre = [](fw::PhysicalPosition old_position, fw::PhysicalSize old_size,
                                     fw::PhysicalSize new_size) {
    return app::place_at(app::anchor_of(old_position, old_size), new_size);
  };
  // The centre is -1000 + 108 = -892. With a width of 213 the left edge is -892 - 106.5 = -998.5,
  // which becomes -999. The bottom is 326 and the height is unchanged, so y stays 0.
  EXPECT_EQ(keep_bottom_centre({-1000, 0}, {216, 326}, {213, 326}),
            (fw::PhysicalPosition{-999, 0}));
  EXPECT_EQ(keep_bottom_centre({100, 0}, {216, 326}, {213, 326}), (fw::PhysicalPosition{102, 0}));
  // The centre is 100 + 192 = 292 and the bottom is 200 + 512 = 712, so the new position is 292 -
  // 108 = 184 and 712 - 326 = 386.
  EXPECT_EQ(keep_bottom_centre({100, 200}, {384, 512}, {216, 326}),
            (fw::PhysicalPosition{184, 386}));
  EXPECT_EQ(keep_bottom_centre({7, 9}, {216, 326}, {216, 326}), (fw::PhysicalPosition{7, 9}));
}

TEST(LayoutAnchor, ARunGoesOnWhileTheWindowStandsWhereItWasPut) {
  // A 217-wide window at 692 has its centre at 692 + 108.5 = 800.5, and 300 + 326 = 626 is its
  // bottom.
  const app::LayoutAnchor run{800.5, 626, {692, 300}};
  struct Case {
    const char* what;
    std::optional<app::LayoutAnchor> run;
    fw::PhysicalPosition window;
    fw::PhysicalSize size;
    app::LayoutAnchor expected;
  };
  // Unless the window stands exactly where the run placed it, the result is the anchor of its
  // current position and size. Moving one pixel gives 693 + 108 = 801; dragging far gives -1500 +
  // 106.5 = -1393.5 and 40 + 326 = 366.
  const Case cases[] = {
      {"no run yet", std::nullopt, {692, 300}, {217, 326}, {800.5, 626, {692, 300}}},
      {"where the run put it", run, {692, 300}, {216, 326}, run},
      // The window's own size does not matter while the run goes on: the
      // centre stays on its half pixel.
      {"resized elsewhere", run, {692, 300}, {300, 400}, run},
      {"moved one pixel", run, {693, 300}, {216, 326}, {801, 626, {693, 300}}},
      {"moved up", run, {692, 299}, {216, 326}, {800, 625, {692, 299}}},
      {"dragged far", run, {-1500, 40}, {213, 326}, {-1393.5, 366, {-1500, 40}}},
  };
  for (const Case& c : cases) {
    // Equality covers the placed position as well as the centre and bottom.
    EXPECT_EQ(app::continue_run(c.run, c.window, c.size), c.expected) << c.what;
  }
}

TEST(LayoutAnchor, PlacingRoundsOnceHalvesAwayFromZero) {
  struct Case {
    app::LayoutAnchor anchor;
    fw::PhysicalSize size;
    fw::PhysicalPosition expected;
  };
  // x is the centre minus half the width and y is the bottom minus the height, each rounded once.
  // Results beyond the int32 range are clamped, as the 3e10 case shows.
  const Case cases[] = {
      {{800.5, 626, {}}, {217, 326}, {692, 300}},
      {{800.5, 626, {}}, {216, 326}, {693, 300}},  // 692.5
      {{800, 626, {}}, {217, 326}, {692, 300}},    // 691.5
      {{-892, 0, {}}, {213, 326}, {-999, -326}},   // -998.5
      {{0, 0, {}}, {1, 1}, {-1, -1}},              // -0.5
      {{3e10, -3e10, {}}, {2, 2}, {2147483647, -2147483647 - 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::place_at(c.anchor, c.size), c.expected)
        << c.anchor.centre_x << " " << c.size.width;
  }
}

// Clearing the two variables gives each test a known ws_url and debug. Every test gets a fresh
// fake app, fresh cells and a window labelled "pet".
class ApplyLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VREK_PET_WS_URL");
    unsetenv("VREK_PET_DEBUG");
  }
  fake::App app;
  app::Cells cells;
  // Declared after app so that app already exists when add_window is called.
  std::shared_ptr<fake::Window> pet = app.add_window("pet");
};

TEST_F(ApplyLayout, ResizesMovesStoresAndEmits) {
  // The recorded calls show the resize happening before the move.
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_EQ(pet->size, (fw::PhysicalSize{216, 326}));
  EXPECT_EQ(pet->position, (fw::PhysicalPosition{184, 386}));
  EXPECT_EQ(pet->calls, (std::vector<std::string>{"set_size", "set_position"}));
  ASSERT_TRUE(cells.init_info.get());
  ASSERT_EQ(app.event_names(), std::vector<std::string>{"layout-changed"});
  // Sizes and headroom are written as floats. ws_url and rendezvous_dir are empty because the
  // fixture cleared the environment and no directory is set.
  EXPECT_EQ(app.events[0].payload.dump(),
            R"({"ws_url":"","version":")" + testing_support::project_version() +
                R"(","debug":false,"sprite_w":110.0,"sprite_h":146.0,)"
                R"("headroom":180.0,"bubble_max_w":216.0,"rendezvous_dir":""})");

  // The same scales again: same size, same place, identical record, and the
  // event still goes out.
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_EQ(pet->position, (fw::PhysicalPosition{184, 386}));
  // A layout that changes nothing still emits its event.
  EXPECT_EQ(app.events.size(), 2u);
  EXPECT_EQ(app.events[1].payload, app.events[0].payload);
}

// Bubble scales one pixel of window width apart, so that every second
// layout puts the centre on a half pixel.
std::vector<double> slider_drag(int steps) {
  std::vector<double> scales;
  // (i % 2) / 180 adds one pixel of bubble width (180 × 1/180) on odd steps, and i / 900 adds a
  // fifth of a pixel per step, so the widths grow while alternating odd and even. The second loop
  // walks the same values back down.
  for (int i = 1; i <= steps; ++i) scales.push_back(1.2 + (i % 2) / 180.0 + i / 90.0 * 0.01);
  for (int i = steps; i >= 1; --i) scales.push_back(1.2 + (i % 2) / 180.0 + i / 90.0 * 0.01);
  // Ending at exactly 1.2 returns the window to 216 wide, so its position can be compared with the
  // start.
  scales.push_back(1.2);
  return scales;
}

TEST_F(ApplyLayout, ASliderDragAndBackLeavesTheBottomCentreWhereItWas) {
  struct Case {
    const char* what;
    fw::PhysicalPosition start;
    int32_t step;
  };
  const Case cases[] = {
      {"whole pixels", {800, 300}, 1},
      {"left of the primary monitor", {-1917, 300}, 1},
      {"a window on even pixels only", {800, 300}, 2},
      {"even pixels, negative", {-1918, 300}, 2},
  };
  // Each case resets the window and clears the run, so its first layout anchors at the case's
  // start.
  for (const Case& c : cases) {
    pet->position = c.start;
    pet->size = {216, 326};
    // A step of 2 makes the fake window stand only on even pixels, as the case names say.
    pet->position_step = c.step;
    cells.layout_anchor.set(std::nullopt);
    const app::LayoutAnchor start = app::anchor_of(pet->position, pet->size);
    double furthest = 0;
    for (double bubble : slider_drag(30)) {
      app::apply_layout(app, cells, *pet, 1.35, bubble);
      const app::LayoutAnchor now = app::anchor_of(pet->position, pet->size);
      furthest = std::max(furthest, std::abs(now.centre_x - start.centre_x));
      // The bottom may drift by at most step - 1: not at all on whole pixels, and by one pixel on
      // even pixels.
      EXPECT_LE(std::abs(now.bottom_y - start.bottom_y), c.step - 1) << c.what;
    }
    // Each placement is off by at most its own rounding, never by the
    // earlier ones'.
    EXPECT_LE(furthest, c.step == 1 ? 0.5 : 1.5) << c.what;
    EXPECT_EQ(pet->size, (fw::PhysicalSize{216, 326})) << c.what;
    // Returning exactly to the start shows that every placement was made from the run's first
    // anchor, not from the previous rounded position.
    EXPECT_EQ(pet->position, c.start) << c.what;
  }
}

TEST_F(ApplyLayout, AMoveBetweenLayoutsStartsANewRun) {
  pet->position = {800, 300};
  pet->size = {216, 326};
  // The new left edge is 908 - 108.5 = 799.5.
  app::apply_layout(app, cells, *pet, 1.35, 1.203);            // 217 wide: centre 908
  EXPECT_EQ(pet->position, (fw::PhysicalPosition{800, 300}));  // 799.5 rounds away
  // The page docks her, the user drags her: the run's half pixel is gone.
  pet->position = {1000, 200};
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  // The centre 1108.5 minus half of 216 gives 1000.5, and the run records 1001 as the place it put
  // the window.
  EXPECT_EQ(pet->position, (fw::PhysicalPosition{1001, 200}));  // 1000.5
  EXPECT_EQ(cells.layout_anchor.get(), (app::LayoutAnchor{1108.5, 526, {1001, 200}}));
  app::apply_layout(app, cells, *pet, 1.35, 1.203);
  // The window still stands at 1001, so the run goes on: 1108.5 - 108.5 = 1000.
  EXPECT_EQ(pet->position, (fw::PhysicalPosition{1000, 200}));
}

TEST_F(ApplyLayout, UnreadablePositionEndsTheRun) {
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  ASSERT_TRUE(cells.layout_anchor.get());
  pet->position_fails = true;
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  // If the position cannot be read, continue_run has nothing to compare with and the stored anchor
  // is cleared.
  EXPECT_FALSE(cells.layout_anchor.get());
}

TEST_F(ApplyLayout, NoPrimaryMonitorChangesNothing) {
  // Both a missing primary monitor and a failed monitor query make apply_layout return before any
  // window call, stored record or event.
  pet->primary.reset();
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  pet->primary = fake::monitor(1920, 1080);
  pet->primary_fails = true;
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_TRUE(pet->calls.empty());
  EXPECT_FALSE(cells.init_info.get());
  EXPECT_TRUE(app.events.empty());
}

// If the position or the size cannot be read, the move is skipped, but the resize still happens
// and the event still goes out.
TEST_F(ApplyLayout, UnreadableGeometryOnlyResizes) {
  pet->position_fails = true;
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_EQ(pet->calls, std::vector<std::string>{"set_size"});
  pet->position_fails = false;
  pet->size_fails = true;
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_EQ(pet->calls, (std::vector<std::string>{"set_size", "set_size"}));
  EXPECT_EQ(app.events.size(), 2u);
}

TEST_F(ApplyLayout, RefusedWindowOperationsStillStoreAndEmit) {
  // Failed window operations do not stop the record from being stored and sent.
  pet->operations_fail = true;
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_TRUE(cells.init_info.get());
  EXPECT_EQ(app.events.size(), 1u);
}

TEST_F(ApplyLayout, EnvironmentIsReadAtEveryLayout) {
  // An empty VREK_PET_DEBUG turns debug on, so its presence counts, not its value. Below, values
  // that are not UTF-8 count as unset: debug turns off and ws_url becomes empty.
  setenv("VREK_PET_DEBUG", "", 1);
  setenv("VREK_PET_WS_URL", "ws://127.0.0.1:9/x", 1);
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_TRUE(cells.init_info.get()->debug);
  EXPECT_EQ(cells.init_info.get()->ws_url, "ws://127.0.0.1:9/x");

  setenv("VREK_PET_WS_URL", "\xff\xfe", 1);
  setenv("VREK_PET_DEBUG", "\xc0", 1);
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_FALSE(cells.init_info.get()->debug);
  EXPECT_EQ(cells.init_info.get()->ws_url, "");
  unsetenv("VREK_PET_DEBUG");
  unsetenv("VREK_PET_WS_URL");
}

TEST_F(ApplyLayout, TheRecordNamesTheRendezvousDirectoryAsPageText) {
  struct Case {
    const char* dir;  // null: not set yet
    const char* text;
  };
  // A directory that is not UTF-8 becomes empty text, so the payload can still be dumped as JSON.
  const Case cases[] = {
      {nullptr, ""},
      {"/srv/data/com.vrek.mochito", "/srv/data/com.vrek.mochito"},
      {"/home/李雷/.local/share/com.vrek.mochito", "/home/李雷/.local/share/com.vrek.mochito"},
      {"/tmp/\xff\xfe/com.vrek.mochito", ""},  // not UTF-8: JSON cannot carry it
  };
  for (const Case& c : cases) {
    // Fresh cells and a fresh app for each case, so each case sees only its own record and its
    // single event.
    app::Cells fresh;
    if (c.dir) fresh.rendezvous_dir.set(c.dir);
    fake::App events;
    app::apply_layout(events, fresh, *pet, 1.35, 1.2);
    ASSERT_TRUE(fresh.init_info.get());
    EXPECT_EQ(fresh.init_info.get()->rendezvous_dir, c.text);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_NO_THROW((void)events.events[0].payload.dump());
    EXPECT_EQ(events.events[0].payload["rendezvous_dir"], c.text);
  }
}

TEST_F(ApplyLayout, SecondMonitorDoesNotMatter) {
  // Sizes come from the primary monitor only: its 1.5 scale gives the 324 × 562 of the worked
  // table, wherever the window stands.
  pet->position = {4000, 100};  // on some other monitor
  pet->primary = fake::monitor(3840, 2160, 1.5);
  app::apply_layout(app, cells, *pet, 1.35, 1.2);
  EXPECT_EQ(pet->size, (fw::PhysicalSize{324, 562}));
}

}  // namespace
