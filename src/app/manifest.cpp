/*
 * Builds the application's framework context from constants: product name and parsed version,
 * identifier, package record, the pet window's configuration, the permission table, and the
 * embedded assets, script digests and default icon. The pet window starts hidden, frameless,
 * transparent and always on top, and losing it ends the app. Permissions let the pet and settings
 * windows call every builtin operation from a local origin, while the test window may only listen
 * and unlisten to events.
 */
#include "app/manifest.h"

#include "app/default_icon.h"
#include "app/identity.h"
#include "app/names.h"
#include "framework/builtin_operations.h"
#include "util/env.h"

namespace app {

fw::WindowConfig pet_window_config() {
  fw::WindowConfig pet;
  pet.label = kPetWindow;
  pet.page = "index.html";
  pet.title = std::string(kProductName);
  pet.size = {384, 512};
  pet.resizable = false;
  pet.transparent = true;
  pet.decorations = false;
  pet.visible = false;
  pet.always_on_top = true;
  pet.skip_taskbar = true;
  pet.ends_app_when_lost = true;
  return pet;
}

namespace {

// Forms the permission key; for example, module event and operation listen give
// "plugin:event|listen".
std::string operation_name(std::string_view module, std::string_view operation) {
  return "plugin:" + std::string(module) + "|" + std::string(operation);
}

}  // namespace

fw::PermissionTable window_permissions() {
  fw::PermissionTable table;
  const fw::PermissionEntry full{{kPetWindow, kSettingsWindow}, fw::Origin::local};
  for (const fw::BuiltinOperation& op : fw::kBuiltinOperations)
    table.allow(operation_name(op.module, op.name), full);
  const fw::PermissionEntry listening{{kTestWindow}, fw::Origin::local};
  table.allow(operation_name("event", "listen"), listening);
  table.allow(operation_name("event", "unlisten"), listening);
  return table;
}

util::Result<fw::Context> build_context(const fw::AssetTable& assets,
                                        std::span<const std::string_view> script_digests) {
  auto version = fw::SemVer::parse(kVersion);
  if (!version) return util::fail<fw::Context>(version.error());

  fw::Context context;
  context.product_name = std::string(kProductName);
  context.version_text = std::string(kVersion);
  context.version = *version;
  context.identifier = std::string(kIdentifier);
  context.package = {std::string(kProductName), *version, "", "vrek-Mochito desktop pet window",
                     "vrek-mochito"};
  context.windows = {pet_window_config()};
  context.debug = util::env_text("VREK_PET_DEBUG").has_value();
  context.permissions = window_permissions();
  // The context keeps only a pointer, so the asset table must outlive it.
  context.assets = &assets;
  context.script_digests.assign(script_digests.begin(), script_digests.end());
  context.default_icon = {default_icon_png()};
  return context;
}

}  // namespace app
