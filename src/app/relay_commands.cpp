#include <cstdio>

#include "app/commands.h"
#include "app/hit_test.h"
#include "app/names.h"
#include "codecs/records.h"

// The commands whose bodies only touch windows, cells and events.
namespace app {

namespace {

const util::Json kNull = nullptr;

bool window_exists(fw::App& app, const std::string& label) {
  return app.get_window(label) != nullptr;
}

}  // namespace

Answer show_pet(Call& c) {
  if (!c.caller)
    return util::fail<util::Json>("the calling web view is not the web view of a window");
  (void)c.caller->show();
  return kNull;
}

Answer get_init(Call& c) {
  const std::optional<InitInfo> info = c.cells.init_info.get();
  if (!info) return util::fail<util::Json>("init info not ready");
  return codecs::to_json(*info);
}

Answer set_hit(Call& c) {
  auto force = c.args.boolean("force");
  if (!force) return util::fail<util::Json>(force.error());
  auto rects = c.args.rects("rects");
  if (!rects) return util::fail<util::Json>(rects.error());
  // The shape goes first, so that it is in place when the poller acts on the
  // new declaration. A forced declaration keeps no areas: all of her window
  // is solid.
  if (auto pet = c.app.get_window(kPetWindow))
    (void)pet->set_cursor_kept_areas(*force ? std::vector<fw::LogicalRect>{} : kept_areas(*rects));
  c.cells.hit_config.set(HitConfig{.rects = std::move(*rects), .force = *force});
  return kNull;
}

Answer set_shown_areas(Call& c) {
  auto rects = c.args.rects("rects");
  if (!rects) return util::fail<util::Json>(rects.error());
  std::vector<fw::LogicalRect> areas;
  areas.reserve(rects->size());
  for (const Rect& r : *rects) areas.push_back({r.x, r.y, r.w, r.h});
  if (auto pet = c.app.get_window(kPetWindow)) (void)pet->set_shown_areas(std::move(areas));
  return kNull;
}

Answer get_hit_debug(Call& c) {
  c.cells.hit_reading_asked = true;
  return codecs::to_json(c.cells.hit_debug.get());
}

Answer pet_trace(Call& c) {
  auto entry = c.args.any("entry");
  if (!entry) return util::fail<util::Json>(entry.error());
  if (window_exists(c.app, kTestWindow)) (void)c.app.emit(kPetTraceEvent, *entry);
  return kNull;
}

Answer pet_test(Call& c) {
  auto payload = c.args.any("payload");
  if (!payload) return util::fail<util::Json>(payload.error());
  if (window_exists(c.app, kPetWindow)) (void)c.app.emit(kPetTestEvent, *payload);
  return kNull;
}

Answer set_trace(Call& c) {
  auto on = c.args.boolean("on");
  if (!on) return util::fail<util::Json>(on.error());
  if (window_exists(c.app, kPetWindow)) (void)c.app.emit(kTraceEnabledEvent, *on);
  return kNull;
}

Answer reset_position(Call& c) {
  (void)c.app.emit(kResetPositionEvent, kNull);
  return kNull;
}

Answer request_vrek_shutdown(Call& c) {
  (void)c.app.emit(kShutdownEvent, kNull);
  return kNull;
}

Answer quit_pet(Call& c) {
  c.app.exit(0);
  return kNull;
}

Answer note_no_host(Call&) {
  // Started from a menu with no VREK running, she shows her searching
  // picture and goes: this line is where a user can read why.
  std::fputs(
      "vrek-mochito: no VREK connected within 30 s of her start, so she closes; "
      "she is VREK's companion and runs while a VREK runs\n",
      stderr);
  std::fflush(stderr);
  return kNull;
}

}  // namespace app
