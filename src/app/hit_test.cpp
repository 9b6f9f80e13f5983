#include "app/hit_test.h"

#include <chrono>
#include <thread>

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

Offset offset_of(const os::PointerReading& pointer) {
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
bool record(Cells& cells, const os::PointerReading& pointer, const Offset& at, double s,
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

std::optional<bool> hit_test(Cells& cells, const PointerSource& source) {
  // Read in place, without copying the rectangles.
  const std::optional<bool> forced =
      cells.hit_config.with([](const std::optional<HitConfig>& config) -> std::optional<bool> {
        if (!config) return std::nullopt;
        return config->force;
      });
  if (!forced) return std::nullopt;
  if (*forced) return false;

  const double s = scale_of(source);
  const std::optional<os::PointerReading> pointer = source.read();
  if (!pointer) return std::nullopt;
  const Offset at = offset_of(*pointer);
  // The declaration may have changed while the pointer was read.
  size_t rect_count = 0;
  bool forced_now = false;
  const std::optional<bool> inside =
      cells.hit_config.with([&](const std::optional<HitConfig>& config) -> std::optional<bool> {
        if (!config) return std::nullopt;
        forced_now = config->force;
        rect_count = config->rects.size();
        return inside_any(config->rects, at.dx, at.dy, s);
      });
  if (!inside) return std::nullopt;
  if (forced_now) return false;
  record(cells, *pointer, at, s, rect_count, *inside);
  return !*inside;
}

HitPoller::HitPoller(Cells& cells, PointerSource source)
    : cells_(cells), source_(std::move(source)) {}

std::optional<bool> HitPoller::tick() {
  // Drained every tick, so that old motion does not count later.
  if (!source_.moved || source_.moved() || ++still_ticks_ >= kStillTicksPerRead) stale_ = true;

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

  std::optional<bool> decision;
  bool applied = false;
  if (tested_->force) {
    decision = false;
    applied = cells_.hit_debug.with([](const HitDebug& d) { return d.applied == 1; });
  } else {
    const double s = scale_of(source_);
    if (stale_) {
      reading_ = source_.read();
      stale_ = !reading_;
      still_ticks_ = 0;
    }
    if (!reading_) return std::nullopt;
    const Offset at = offset_of(*reading_);
    const bool inside = inside_any(tested_->rects, at.dx, at.dy, s);
    applied = record(cells_, *reading_, at, s, tested_->rects.size(), inside);
    decision = !inside;
  }
  // A decision is handed over when it changes, or while the window's state
  // (what the applier last applied) still differs from it, so a failed change
  // is tried again on the next tick; otherwise the applier sleeps while the
  // pointer stays on one side of her outline.
  if (decision == sent_ && applied == *decision) return std::nullopt;
  sent_ = decision;
  return decision;
}

void run_hit_poller(Cells& cells, PointerSource source, DecisionChannel::Sender decisions) {
  HitPoller poller(cells, std::move(source));
  while (decisions.receiver_alive()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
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
