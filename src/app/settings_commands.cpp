/*
 * Serves the settings page: it reads the stored settings, saves new ones, previews sizes without
 * saving and reports the scale limits. A save writes the file first and only then lays out the pet
 * window again and emits settings-changed, so a failed write changes nothing on screen. A preview
 * only lays out the window again.
 */
#include "app/commands.h"
#include "app/layout.h"
#include "app/names.h"
#include "app/settings_store.h"
#include "codecs/records.h"
#include "records/settings_fields.h"

namespace app {

Answer get_settings(Call& c) { return codecs::to_json(load_settings(c.cells)); }

Answer set_settings(Call& c) {
  auto settings = c.args.settings("settings");
  if (!settings) return util::fail<util::Json>(settings.error());
  const std::filesystem::path* dir = c.cells.rendezvous_dir.get();
  // In Chinese: the settings page shows this text to the user as it comes.
  if (dir == nullptr) return util::fail<util::Json>("会合目录未就绪");
  util::Status saved = save_settings_file(*dir / kSettingsFile, *settings);
  if (!saved) return util::fail<util::Json>(saved.error());
  if (auto pet = c.app.get_window(kPetWindow)) {
    apply_layout(c.app, c.cells, *pet, settings->pet_scale, settings->bubble_scale);
  }
  (void)c.app.emit(kSettingsChangedEvent, codecs::to_json(*settings));
  return util::Json(nullptr);
}

Answer preview_size(Call& c) {
  auto settings = c.args.settings("settings");
  if (!settings) return util::fail<util::Json>(settings.error());
  if (auto pet = c.app.get_window(kPetWindow)) {
    apply_layout(c.app, c.cells, *pet, settings->pet_scale, settings->bubble_scale);
  }
  return util::Json(nullptr);
}

Answer size_limits(Call& c) {
  constexpr records::Bounds pet = records::bounds_of(&records::Settings::pet_scale);
  constexpr records::Bounds bubble = records::bounds_of(&records::Settings::bubble_scale);
  // Without a pet window or a primary monitor, the upper pet limit falls back to the static bound.
  double largest = pet.max;
  if (auto pet = c.app.get_window(kPetWindow)) {
    auto monitor = pet->primary_monitor();
    if (monitor && monitor->has_value()) largest = max_pet_scale(**monitor);
  }
  // Answers [pet min, pet max for this monitor, bubble max]; the bubble minimum is not sent.
  return util::Json::array({pet.min, largest, bubble.max});
}

}  // namespace app
