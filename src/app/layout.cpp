#include "app/layout.h"

#include <algorithm>
#include <cmath>

#include "app/identity.h"
#include "app/layout_anchor.h"
#include "app/names.h"
#include "codecs/records.h"
#include "records/settings_fields.h"
#include "util/env.h"
#include "util/saturate.h"
#include "util/utf8.h"

namespace app {

namespace {

// The motion clips' native height: a taller sprite would blur them.
constexpr double kClipHeight = 384.0;
// The size of the stills and run frames, which gives the sprite its shape.
constexpr double kFrameWidth = 384.0;
constexpr double kFrameHeight = 512.0;

// Below lo gives lo, then above hi gives hi.
double clamp_scale(double value, double lo, double hi) {
  if (value < lo) value = lo;
  if (value > hi) value = hi;
  return value;
}

double monitor_unit(const fw::Monitor& monitor) {
  const double side = std::min(monitor.size.width, monitor.size.height);
  return std::max(1.0, std::round(side / 10.0));
}

// The rendezvous directory as page text: empty while unset, and for a path
// that is not UTF-8, which JSON cannot carry.
std::string rendezvous_text(const Cells& cells) {
  const std::filesystem::path* dir = cells.rendezvous_dir.get();
  if (!dir || !util::is_valid_utf8(dir->native())) return {};
  return dir->native();
}

}  // namespace

double max_pet_scale(const fw::Monitor& monitor) {
  constexpr records::Bounds pet = records::bounds_of(&records::Settings::pet_scale);
  return clamp_scale(kClipHeight / monitor_unit(monitor), pet.min, pet.max);
}

LayoutSizes compute_layout(const fw::Monitor& primary, double pet_scale, double bubble_scale) {
  const double f = primary.scale_factor;
  const double unit = monitor_unit(primary);
  constexpr records::Bounds pet_bounds = records::bounds_of(&records::Settings::pet_scale);
  constexpr records::Bounds bubble_bounds = records::bounds_of(&records::Settings::bubble_scale);
  const double pet = clamp_scale(pet_scale, pet_bounds.min, max_pet_scale(primary));
  const double bub = clamp_scale(bubble_scale, bubble_bounds.min, bubble_bounds.max);
  LayoutSizes sizes;
  sizes.sprite_h = std::max(1.0, std::round(unit * pet));
  sizes.sprite_w = std::max(1.0, std::round(kFrameWidth * sizes.sprite_h / kFrameHeight));
  sizes.headroom = std::max(1.0, std::round(kHeadroomPerScale * bub * f));
  sizes.bubble_w = std::max(1.0, std::round(kBubbleWidthPerScale * bub * f));
  constexpr auto cut = util::Rounding::toward_zero;
  sizes.window = {util::saturating_cast<uint32_t>(std::max(sizes.sprite_w, sizes.bubble_w), cut),
                  util::saturating_cast<uint32_t>(sizes.headroom + sizes.sprite_h, cut)};
  return sizes;
}

InitInfo make_init_info(const fw::Monitor& primary, const LayoutSizes& sizes, double bubble_scale) {
  const double f = primary.scale_factor;
  InitInfo info;
  info.ws_url = util::env_text("VREK_PET_WS_URL").value_or("");
  info.version = std::string(kVersion);
  info.debug = util::env_text("VREK_PET_DEBUG").has_value();
  info.sprite_w = sizes.sprite_w / f;
  info.sprite_h = sizes.sprite_h / f;
  info.headroom = kHeadroomPerScale * bubble_scale;
  info.bubble_max_w = kBubbleWidthPerScale * bubble_scale;
  return info;
}

void apply_layout(fw::App& app, Cells& cells, fw::Window& pet, double pet_scale,
                  double bubble_scale) {
  auto monitor = pet.primary_monitor();
  if (!monitor || !monitor->has_value()) return;
  const fw::Monitor& primary = **monitor;

  const LayoutSizes sizes = compute_layout(primary, pet_scale, bubble_scale);
  auto old_position = pet.outer_position();
  auto old_size = pet.outer_size();
  (void)pet.set_size(sizes.window);
  std::optional<LayoutAnchor> run;
  if (old_position && old_size) {
    const LayoutAnchor anchor = continue_run(cells.layout_anchor.get(), *old_position, *old_size);
    (void)pet.set_position(place_at(anchor, sizes.window));
    // The position the window reports, not the one asked for, is what the
    // next layout compares with: a window may only take whole logical pixels.
    if (auto placed = pet.outer_position())
      run = LayoutAnchor{anchor.centre_x, anchor.bottom_y, *placed};
  }
  cells.layout_anchor.set(run);

  InitInfo info = make_init_info(primary, sizes, bubble_scale);
  info.rendezvous_dir = rendezvous_text(cells);
  cells.init_info.set(info);
  (void)app.emit(kLayoutChangedEvent, codecs::to_json(info));
}

}  // namespace app
