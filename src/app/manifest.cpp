#include "app/manifest.h"

#include "app/default_icon.h"
#include "app/identity.h"
#include "app/names.h"
#include "framework/env.h"

namespace app {

fw::WindowConfig pet_window_config() {
  fw::WindowConfig pet;
  pet.label = kPetWindow;
  pet.page = "index.html";
  pet.title = std::string(kProductName);
  pet.size = {384, 512};
  pet.transparent = true;
  pet.decorations = false;
  pet.shadow = false;
  pet.visible = false;
  pet.always_on_top = true;
  pet.skip_taskbar = true;
  return pet;
}

namespace {

struct Module {
  std::string_view name;
  std::initializer_list<std::string_view> operations;
};

// The standard operation sets of the bridge's built-in modules.
const Module kStandardSets[] = {
    {"app",
     {"name", "version", "identifier", "framework_version", "bundle_type", "register_listener",
      "remove_listener", "supports_multiple_windows"}},
    {"event", {"listen", "unlisten", "emit", "emit_to"}},
    {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"menu",
     {"new",
      "append",
      "prepend",
      "insert",
      "remove",
      "remove_at",
      "items",
      "get",
      "popup",
      "create_default",
      "set_as_app_menu",
      "set_as_window_menu",
      "text",
      "set_text",
      "is_enabled",
      "set_enabled",
      "set_accelerator",
      "set_as_windows_menu_for_nsapp",
      "set_as_help_menu_for_nsapp",
      "is_checked",
      "set_checked",
      "set_icon"}},
    {"path",
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
      "is_absolute"}},
    {"resources", {"close"}},
    {"tray",
     {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
      "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
      "set_show_menu_on_left_click"}},
    {"webview",
     {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
    {"window",
     {"get_all_windows",
      "scale_factor",
      "inner_position",
      "outer_position",
      "inner_size",
      "outer_size",
      "is_fullscreen",
      "is_minimized",
      "is_maximized",
      "is_focused",
      "is_decorated",
      "is_resizable",
      "is_maximizable",
      "is_minimizable",
      "is_closable",
      "is_visible",
      "is_enabled",
      "is_always_on_top",
      "title",
      "current_monitor",
      "primary_monitor",
      "monitor_from_point",
      "available_monitors",
      "cursor_position",
      "theme",
      "activity_name",
      "scene_identifier",
      "internal_toggle_maximize"}},
};

// Granted one by one beyond the standard sets (the last four repeat members
// of the window set).
const std::string_view kExtraWindowOperations[] = {
    "set_position", "set_size",        "close",        "outer_position",
    "outer_size",   "current_monitor", "scale_factor",
};

std::string operation_name(std::string_view module, std::string_view operation) {
  return "plugin:" + std::string(module) + "|" + std::string(operation);
}

}  // namespace

fw::PermissionTable window_permissions() {
  fw::PermissionTable table;
  const fw::PermissionEntry full{{kPetWindow, kSettingsWindow}, fw::Origin::local};
  for (const Module& module : kStandardSets)
    for (std::string_view op : module.operations)
      table.allow(operation_name(module.name, op), full);
  for (std::string_view op : kExtraWindowOperations)
    table.allow(operation_name("window", op), full);
  const fw::PermissionEntry listening{{kTestWindow}, fw::Origin::local};
  table.allow(operation_name("event", "listen"), listening);
  table.allow(operation_name("event", "unlisten"), listening);
  return table;
}

fw::Result<fw::Context> build_context(const fw::AssetTable& assets,
                                      std::span<const std::string_view> script_digests) {
  auto version = fw::SemVer::parse(kVersion);
  if (!version) return fw::fail<fw::Context>(version.error());

  fw::Context context;
  context.product_name = std::string(kProductName);
  context.version_text = std::string(kVersion);
  context.version = *version;
  context.identifier = std::string(kIdentifier);
  context.package = {std::string(kProductName), *version, "", "vrek-Mochito desktop pet window",
                     "vrek-mochito"};
  context.windows = {pet_window_config()};
  context.debug = fw::env_text("VREK_PET_DEBUG").has_value();
  context.permissions = window_permissions();
  context.assets = &assets;
  context.script_digests.assign(script_digests.begin(), script_digests.end());
  const auto& icon = default_icon_rgba();
  context.default_icon = {32, 32, std::vector<uint8_t>(icon.begin(), icon.end())};
  return context;
}

}  // namespace app
