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
  const std::optional<HitConfig> config = cells.hit_config.get();
  if (!config) return std::nullopt;
  if (config->force) return false;

  double s = source.scale ? source.scale() : 1.0;
  if (!(s > 0)) s = 1.0;
  const std::optional<os::PointerReading> pointer = source.read();
  if (!pointer) return std::nullopt;

  const double cx = static_cast<double>(pointer->cursor_x);
  const double cy = static_cast<double>(pointer->cursor_y);
  const double dx = cx - static_cast<double>(pointer->origin_x);
  const double dy = cy - static_cast<double>(pointer->origin_y);
  const bool inside = inside_any(config->rects, dx, dy, s);

  cells.hit_debug.with([&](HitDebug& d) {
    d.cursor_x = cx;
    d.cursor_y = cy;
    d.origin_x = pointer->origin_x;
    d.origin_y = pointer->origin_y;
    d.scale = s;
    d.rects = config->rects.size();
    d.force = false;
    d.inside = inside;
    d.want = !inside;
    d.ticks += 1;
  });
  return !inside;
}

void run_hit_poller(Cells& cells, PointerSource source, DecisionChannel::Sender decisions) {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::optional<bool> decision = hit_test(cells, source);
    if (!decision) continue;
    if (!decisions.send(*decision)) return;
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
