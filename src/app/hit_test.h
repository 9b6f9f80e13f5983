#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/cells.h"
#include "app/channel.h"
#include "app/records.h"
#include "framework/pointer_source.h"
#include "framework/window.h"

namespace app {

// How far, in CSS pixels, her declared areas reach beyond each rectangle.
inline constexpr double kHitMargin = 4.0;

// How often the poller tests the pointer against them.
inline constexpr std::chrono::milliseconds kHitPeriod{30};

// True when (dx, dy), physical pixels from the client area's corner, lies in
// one of the rectangles grown by kHitMargin CSS pixels on every side, edges
// included.
bool inside_any(const std::vector<Rect>& rects, double dx, double dy, double scale);

// The rectangles grown as inside_any grows them, in the window's logical
// pixels (CSS pixels): where input must still reach her while click-through
// is on, so that a press arriving before the poller's next decision is hers.
std::vector<fw::LogicalRect> kept_areas(const std::vector<Rect>& rects);

// What one test needs from the platform: the cursor with the client origin
// (nothing when either cannot be read), and the window's scale factor.
struct PointerSource {
  std::function<std::optional<fw::PointerReading>()> read;
  std::function<double()> scale;  // <= 0 or unknown counts as 1.0
  // Whether the pointer or the window may have moved since the last call;
  // without it every tick of the poller reads the pointer.
  std::function<bool()> moved;
};

// One test of a declaration against a pointer reading, the rule each tick of
// the poller runs. Forced takes input (no click-through) and records nothing;
// otherwise the test is recorded in hit_debug and asks for click-through when
// the pointer is outside every rectangle; nothing without a reading. `scale`
// is the window's scale factor, already above 0.
struct HitDecision {
  bool click_through = false;
  // Whether the window's state, as the applier last handed it over, is
  // click-through on.
  bool applied_through = false;
};
std::optional<HitDecision> decide_hit(Cells& cells, const HitConfig& declared,
                                      const std::optional<fw::PointerReading>& reading,
                                      double scale);

using DecisionChannel = Channel<bool>;

// The poller's state from one tick to the next. Each tick is one test, as
// decide_hit makes it, but the pointer is read from the platform only when it
// or the window may have moved, the declaration changed, or hit_debug was
// asked for; otherwise the last reading stands for it. A move the platform
// does not report (a warp that stays outside her input shape) leaves a
// reading outside her areas, and so the same decision a read would give.
class HitPoller {
 public:
  HitPoller(Cells& cells, PointerSource source);
  HitPoller(const HitPoller&) = delete;
  HitPoller& operator=(const HitPoller&) = delete;

  // One tick: the decision to hand to the applier, if there is one to hand.
  std::optional<bool> tick();

 private:
  Cells& cells_;
  PointerSource source_;
  std::optional<HitConfig> tested_;  // the declaration of the last tick
  std::optional<fw::PointerReading> reading_;
  bool stale_ = true;
  std::optional<bool> sent_;
};

// When the poller ticks, and the clock it reads and waits by: the real ones
// unless a test or the platform gives its own. `wait_until` answers true when
// it ended early because the pointer or the window may have moved.
struct HitSchedule {
  using Clock = std::chrono::steady_clock;
  Clock::duration period = kHitPeriod;
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
  std::function<bool(Clock::time_point)> wait_until = [](Clock::time_point t) {
    std::this_thread::sleep_until(t);
    return false;
  };
};

// Tests once a period, and at once on motion between two ticks, so that the
// pointer leaving her changes the window without waiting for the next tick.
// Sends each change of decision, and the same decision again while it is not
// yet applied; ends when the receiver is gone.
void run_hit_poller(Cells& cells, PointerSource source, DecisionChannel::Sender decisions,
                    HitSchedule schedule = {});

// Applies the newest decision whenever it differs from the state last handed
// over; ends when the poller is gone.
void run_cursor_applier(Cells& cells, DecisionChannel::Receiver decisions,
                        std::shared_ptr<fw::Window> pet);

}  // namespace app
