/*
 * Lists every built-in operation a window can be granted, each with the handler the backend serves
 * it by. find_builtin maps a command name to an entry of kBuiltinOperations. An entry whose
 * handler is not_served is still found, so a granted but unserved call can be told apart from an
 * unknown one. Each handler value other than not_served is bound to exactly one row of the table.
 */
#pragma once

#include <optional>
#include <string_view>

namespace fw {

// The built-in operations the backend serves itself.
enum class Builtin {
  // Marks a listed operation the backend does not serve; most rows of the table carry it.
  not_served,
  // event_listen and event_unlisten back the event module's listen and unlisten; that module's
  // emit and emit_to are listed but not served.
  event_listen,
  event_unlisten,
  // Each window value below is bound to the "window" row of the same name. The enum's order is not
  // the table's order: outer comes before inner here, and inner before outer in the table.
  window_scale_factor,
  window_outer_position,
  window_inner_position,
  window_outer_size,
  window_inner_size,
  // current_monitor, primary_monitor and available_monitors are served; the table's
  // monitor_from_point is not.
  window_current_monitor,
  window_primary_monitor,
  window_cursor_position,
  window_available_monitors,
  // The three operations that change the window rather than read it are set_position, set_size and
  // close.
  window_set_position,
  window_set_size,
  window_close,
};

// One row of the table: the module and name a page calls as "plugin:<module>|<name>", and the
// handler that serves it. The views point at string literals in the constexpr table, so copies
// returned by find_builtin stay valid.
struct BuiltinOperation {
  std::string_view module;
  std::string_view name;
  // find_builtin compares rows only by module and name and returns the first match, so a later row
  // with the same pair would never be found.
  Builtin handler;
};

// Every built-in operation a window can be granted, as "plugin:<module>|<name>".
// The modules' standard sets are granted whole, the way application manifests
// declare them; only the operations the pages call are served, and the others
// answer "operation <name> is not supported".
// Kept whole though most refuse: a page calling one gets "not supported", not an ACL refusal.
inline constexpr BuiltinOperation kBuiltinOperations[] = {
    {"app", "name", Builtin::not_served},
    {"app", "version", Builtin::not_served},
    {"app", "identifier", Builtin::not_served},
    {"app", "framework_version", Builtin::not_served},
    {"app", "bundle_type", Builtin::not_served},
    {"app", "register_listener", Builtin::not_served},
    {"app", "remove_listener", Builtin::not_served},
    {"app", "supports_multiple_windows", Builtin::not_served},
    {"event", "listen", Builtin::event_listen},
    {"event", "unlisten", Builtin::event_unlisten},
    {"event", "emit", Builtin::not_served},
    {"event", "emit_to", Builtin::not_served},
    {"image", "new", Builtin::not_served},
    {"image", "from_bytes", Builtin::not_served},
    {"image", "from_path", Builtin::not_served},
    {"image", "rgba", Builtin::not_served},
    {"image", "size", Builtin::not_served},
    {"menu", "new", Builtin::not_served},
    {"menu", "append", Builtin::not_served},
    {"menu", "prepend", Builtin::not_served},
    {"menu", "insert", Builtin::not_served},
    {"menu", "remove", Builtin::not_served},
    {"menu", "remove_at", Builtin::not_served},
    {"menu", "items", Builtin::not_served},
    {"menu", "get", Builtin::not_served},
    {"menu", "popup", Builtin::not_served},
    {"menu", "create_default", Builtin::not_served},
    {"menu", "set_as_app_menu", Builtin::not_served},
    {"menu", "set_as_window_menu", Builtin::not_served},
    {"menu", "text", Builtin::not_served},
    {"menu", "set_text", Builtin::not_served},
    {"menu", "is_enabled", Builtin::not_served},
    {"menu", "set_enabled", Builtin::not_served},
    {"menu", "set_accelerator", Builtin::not_served},
    {"menu", "set_as_windows_menu_for_nsapp", Builtin::not_served},
    {"menu", "set_as_help_menu_for_nsapp", Builtin::not_served},
    {"menu", "is_checked", Builtin::not_served},
    {"menu", "set_checked", Builtin::not_served},
    {"menu", "set_icon", Builtin::not_served},
    {"path", "resolve_directory", Builtin::not_served},
    {"path", "resolve", Builtin::not_served},
    {"path", "normalize", Builtin::not_served},
    {"path", "join", Builtin::not_served},
    {"path", "dirname", Builtin::not_served},
    {"path", "extname", Builtin::not_served},
    {"path", "basename", Builtin::not_served},
    {"path", "is_absolute", Builtin::not_served},
    {"resources", "close", Builtin::not_served},
    {"tray", "new", Builtin::not_served},
    {"tray", "get_by_id", Builtin::not_served},
    {"tray", "remove_by_id", Builtin::not_served},
    {"tray", "set_icon", Builtin::not_served},
    {"tray", "set_menu", Builtin::not_served},
    {"tray", "set_tooltip", Builtin::not_served},
    {"tray", "set_title", Builtin::not_served},
    {"tray", "set_visible", Builtin::not_served},
    {"tray", "set_temp_dir_path", Builtin::not_served},
    {"tray", "set_icon_as_template", Builtin::not_served},
    {"tray", "set_icon_with_as_template", Builtin::not_served},
    {"tray", "set_show_menu_on_left_click", Builtin::not_served},
    {"webview", "get_all_webviews", Builtin::not_served},
    {"webview", "webview_position", Builtin::not_served},
    {"webview", "webview_size", Builtin::not_served},
    {"webview", "internal_toggle_devtools", Builtin::not_served},
    {"window", "get_all_windows", Builtin::not_served},
    {"window", "scale_factor", Builtin::window_scale_factor},
    {"window", "inner_position", Builtin::window_inner_position},
    {"window", "outer_position", Builtin::window_outer_position},
    {"window", "inner_size", Builtin::window_inner_size},
    {"window", "outer_size", Builtin::window_outer_size},
    {"window", "is_fullscreen", Builtin::not_served},
    {"window", "is_minimized", Builtin::not_served},
    {"window", "is_maximized", Builtin::not_served},
    {"window", "is_focused", Builtin::not_served},
    {"window", "is_decorated", Builtin::not_served},
    {"window", "is_resizable", Builtin::not_served},
    {"window", "is_maximizable", Builtin::not_served},
    {"window", "is_minimizable", Builtin::not_served},
    {"window", "is_closable", Builtin::not_served},
    {"window", "is_visible", Builtin::not_served},
    {"window", "is_enabled", Builtin::not_served},
    {"window", "is_always_on_top", Builtin::not_served},
    {"window", "title", Builtin::not_served},
    {"window", "current_monitor", Builtin::window_current_monitor},
    {"window", "primary_monitor", Builtin::window_primary_monitor},
    {"window", "monitor_from_point", Builtin::not_served},
    {"window", "available_monitors", Builtin::window_available_monitors},
    {"window", "cursor_position", Builtin::window_cursor_position},
    {"window", "theme", Builtin::not_served},
    {"window", "activity_name", Builtin::not_served},
    {"window", "scene_identifier", Builtin::not_served},
    {"window", "internal_toggle_maximize", Builtin::not_served},
    {"window", "set_position", Builtin::window_set_position},
    {"window", "set_size", Builtin::window_set_size},
    {"window", "close", Builtin::window_close},
};

// The operation named "plugin:<module>|<name>", if there is one.
std::optional<BuiltinOperation> find_builtin(std::string_view full_name);

}  // namespace fw
