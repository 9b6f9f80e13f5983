#include "app/hit_test.h"

namespace app {

bool inside_any(const std::vector<Rect>& rects, double dx, double dy, double s) {
  const double m = kHitMargin * s;
  const double two_m = m + m;
  for (const Rect& r : rects) {
    const double left = r.x * s - m;
    const double top = r.y * s - m;
    if (dx >= left && left + (r.w * s + two_m) >= dx && dy >= top &&
        top + (r.h * s + two_m) >= dy) {
      return true;
    }
  }
  return false;
}

std::vector<fw::LogicalRect> kept_areas(const std::vector<Rect>& rects) {
  std::vector<fw::LogicalRect> areas;
  areas.reserve(rects.size());
  for (const Rect& r : rects) {
    areas.push_back(
        {r.x - kHitMargin, r.y - kHitMargin, r.w + 2 * kHitMargin, r.h + 2 * kHitMargin});
  }
  return areas;
}

namespace {

struct Offset {
  double cx;
  double cy;
  double dx;
  double dy;
};

Offset offset_of(const fw::PointerReading& pointer) {
  const double cx = static_cast<double>(pointer.cursor_x);
  const double cy = static_cast<double>(pointer.cursor_y);
  return {cx, cy, cx - static_cast<double>(pointer.origin_x),
          cy - static_cast<double>(pointer.origin_y)};
}

double scale_of(const PointerSource& source) {
  const double s = source.scale ? source.scale() : 1.0;
  return s > 0 ? s : 1.0;
}

// Records one decided, unforced test; answers whether the window's state, as
// the applier last handed it over, is click-through on.
bool record(Cells& cells, const fw::PointerReading& pointer, const Offset& at, double s,
            size_t rect_count, bool inside) {
  return cells.hit_debug.with([&](HitDebug& d) {
    d.cursor_x = at.cx;
    d.cursor_y = at.cy;
    d.origin_x = pointer.origin_x;
    d.origin_y = pointer.origin_y;
    d.scale = s;
    d.rects = rect_count;
    d.force = false;
    d.inside = inside;
    d.want = !inside;
    d.ticks += 1;
    return d.applied == 1;
  });
}

}  // namespace

std::optional<HitDecision> decide_hit(Cells& cells, const HitConfig& declared,
                                      const std::optional<fw::PointerReading>& reading,
                                      double scale) {
  if (declared.force) {
    return HitDecision{false,
                       cells.hit_debug.with([](const HitDebug& d) { return d.applied == 1; })};
  }
  if (!reading) return std::nullopt;
  const Offset at = offset_of(*reading);
  const bool inside = inside_any(declared.rects, at.dx, at.dy, scale);
  const bool applied = record(cells, *reading, at, scale, declared.rects.size(), inside);
  return HitDecision{!inside, applied};
}

HitPoller::HitPoller(Cells& cells, PointerSource source)
    : cells_(cells), source_(std::move(source)) {}

std::optional<bool> HitPoller::tick() {
  // Drained every tick, so that old motion does not count later.
  if (!source_.moved || source_.moved()) stale_ = true;
  if (cells_.hit_reading_asked.load(std::memory_order_relaxed) &&
      cells_.hit_reading_asked.exchange(false)) {
    stale_ = true;
  }

  // One lock a tick: the declaration is copied only when it has changed.
  const bool declared = cells_.hit_config.with([&](const std::optional<HitConfig>& config) {
    if (!config) return false;
    if (!tested_ || tested_->force != config->force || tested_->rects != config->rects) {
      tested_ = config;
      stale_ = true;
    }
    return true;
  });
  if (!declared) return std::nullopt;

  // A forced declaration needs neither the scale nor the pointer.
  const double scale = tested_->force ? 1.0 : scale_of(source_);
  if (!tested_->force && stale_) {
    reading_ = source_.read();
    stale_ = !reading_;
  }
  const std::optional<HitDecision> decided = decide_hit(cells_, *tested_, reading_, scale);
  if (!decided) return std::nullopt;
  const bool decision = decided->click_through;
  // A decision is handed over when it changes, or while the window's state
  // (what the applier last applied) still differs from it, so a failed change
  // is tried again on the next tick; otherwise the applier sleeps while the
  // pointer stays on one side of her outline.
  if (sent_ == decision && decided->applied_through == decision) return std::nullopt;
  sent_ = decision;
  return decision;
}

void run_hit_poller(Cells& cells, PointerSource source, DecisionChannel::Sender decisions,
                    HitSchedule schedule) {
  HitPoller poller(cells, std::move(source));
  // On a fixed schedule, so that a tick's own time does not add up into a
  // slower pace; a tick that runs late starts the schedule again from now
  // rather than catching up in a burst.
  // Motion between two ticks is tested at once and leaves the schedule as
  // it is.
  auto next = schedule.now();
  bool due = true;
  while (decisions.receiver_alive()) {
    if (due) {
      next += schedule.period;
      const auto now = schedule.now();
      if (next < now) next = now + schedule.period;
    }
    due = !schedule.wait_until(next);
    const std::optional<bool> decision = poller.tick();
    if (decision && !decisions.send(*decision)) return;
  }
}

void run_cursor_applier(Cells& cells, DecisionChannel::Receiver decisions,
                        std::shared_ptr<fw::Window> pet) {
  std::optional<bool> last;
  while (std::optional<bool> wanted = decisions.receive_newest()) {
    if (last && *last == *wanted) continue;
    if (!pet->set_ignore_cursor_events(*wanted)) continue;  // retried with the next change
    cells.hit_debug.with([&](HitDebug& d) { d.applied = *wanted ? 1 : 0; });
    last = wanted;
  }
}

}  // namespace app
