#include "app/hit_test.h"

#include <chrono>
#include <thread>

namespace app {

bool inside_any(const std::vector<Rect>& rects, double dx, double dy, double s) {
  const double m = 4.0 * s;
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

std::optional<bool> hit_test(Cells& cells, const PointerSource& source) {
  // Read in place, without copying the rectangles: this runs every 30 ms.
  const std::optional<bool> forced =
      cells.hit_config.with([](const std::optional<HitConfig>& config) -> std::optional<bool> {
        if (!config) return std::nullopt;
        return config->force;
      });
  if (!forced) return std::nullopt;
  if (*forced) return false;

  double s = source.scale ? source.scale() : 1.0;
  if (!(s > 0)) s = 1.0;
  const std::optional<os::PointerReading> pointer = source.read();
  if (!pointer) return std::nullopt;

  const double cx = static_cast<double>(pointer->cursor_x);
  const double cy = static_cast<double>(pointer->cursor_y);
  const double dx = cx - static_cast<double>(pointer->origin_x);
  const double dy = cy - static_cast<double>(pointer->origin_y);
  // The declaration may have changed while the pointer was read.
  size_t rect_count = 0;
  bool forced_now = false;
  const std::optional<bool> inside =
      cells.hit_config.with([&](const std::optional<HitConfig>& config) -> std::optional<bool> {
        if (!config) return std::nullopt;
        forced_now = config->force;
        rect_count = config->rects.size();
        return inside_any(config->rects, dx, dy, s);
      });
  if (!inside) return std::nullopt;
  if (forced_now) return false;

  cells.hit_debug.with([&](HitDebug& d) {
    d.cursor_x = cx;
    d.cursor_y = cy;
    d.origin_x = pointer->origin_x;
    d.origin_y = pointer->origin_y;
    d.scale = s;
    d.rects = rect_count;
    d.force = false;
    d.inside = *inside;
    d.want = !*inside;
    d.ticks += 1;
  });
  return !*inside;
}

void run_hit_poller(Cells& cells, PointerSource source, DecisionChannel::Sender decisions) {
  // A decision is handed over when it changes, or while the window's state
  // (what the applier last applied) still differs from it, so a failed change
  // is tried again on the next tick; otherwise the applier sleeps while the
  // pointer stays on one side of her outline.
  std::optional<bool> sent;
  while (decisions.receiver_alive()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::optional<bool> decision = hit_test(cells, source);
    if (!decision) continue;
    const bool applied = cells.hit_debug.with([](const HitDebug& d) { return d.applied == 1; });
    if (decision == sent && applied == *decision) continue;
    if (!decisions.send(*decision)) return;
    sent = decision;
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
