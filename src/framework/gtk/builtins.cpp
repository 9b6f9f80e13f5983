/*
 * Serves the bridge's built-in window operations: run_builtin looks the operation up, reads and
 * checks its JSON arguments, calls the matching GtkWindowImpl method and turns its result into
 * JSON through the to_json overloads. A failed window call passes its error text through
 * unchanged, and success becomes null, an object or a list. The position and size setters accept a
 * `value` object whose `type` picks logical or physical units.
 */
#include "framework/gtk/builtins.h"

#include <cmath>
#include <vector>

#include "framework/bridge_protocol.h"
#include "framework/builtin_operations.h"
#include "framework/gtk/gtk_window.h"
#include "util/saturate.h"

namespace fw::gtk {

namespace {

// A bare status answers null on success.
util::Result<util::Json> to_json(const util::Status& status) {
  if (!status) return util::fail<util::Json>(status.error());
  return util::Json(nullptr);
}

util::Result<util::Json> to_json(const util::Result<PhysicalPosition>& p) {
  if (!p) return util::fail<util::Json>(p.error());
  return util::Json{{"x", p->x}, {"y", p->y}};
}

util::Result<util::Json> to_json(const util::Result<PhysicalSize>& s) {
  if (!s) return util::fail<util::Json>(s.error());
  return util::Json{{"width", s->width}, {"height", s->height}};
}

// No monitor found (an empty optional) answers null rather than failing.
util::Result<util::Json> to_json(const util::Result<std::optional<Monitor>>& m) {
  if (!m) return util::fail<util::Json>(m.error());
  if (!*m) return util::Json(nullptr);
  return monitor_json(**m);
}

// An empty monitor list answers an empty JSON array.
util::Result<util::Json> to_json(const util::Result<std::vector<Monitor>>& monitors) {
  if (!monitors) return util::fail<util::Json>(monitors.error());
  util::Json list = util::Json::array();
  for (const Monitor& monitor : *monitors) list.push_back(monitor_json(monitor));
  return list;
}

// False when the key is absent, not a number or not finite, so NaN or infinity is refused; `out`
// may already hold the value then.
bool read_number(const util::Json& object, const char* key, double& out) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return false;
  out = it->get<double>();
  return std::isfinite(out);
}

// Only a `type` of exactly "Logical" takes logical units; a missing or other `type` means physical
// pixels, brought to int32 by saturating_cast with half_away_from_zero.
util::Result<util::Json> set_position(GtkWindowImpl& window, const util::Json& args) {
  const auto value = args.is_object() ? args.find("value") : args.end();
  double x = 0, y = 0;
  if (!args.is_object() || value == args.end() || !value->is_object() ||
      !read_number(*value, "x", x) || !read_number(*value, "y", y))
    return util::fail<util::Json>(
        "invalid args `value` for command `set_position`: expected a position");
  const auto type = value->find("type");
  if (type != value->end() && *type == "Logical")
    return to_json(window.set_position(LogicalPosition{x, y}));
  constexpr auto nearest = util::Rounding::half_away_from_zero;
  return to_json(window.set_position(PhysicalPosition{util::saturating_cast<int32_t>(x, nearest),
                                                      util::saturating_cast<int32_t>(y, nearest)}));
}

util::Result<util::Json> set_size(GtkWindowImpl& window, const util::Json& args) {
  const auto value = args.is_object() ? args.find("value") : args.end();
  double w = 0, h = 0;
  // Negative sizes fail even when finite: width -1 is refused while width 0 is passed on.
  if (!args.is_object() || value == args.end() || !value->is_object() ||
      !read_number(*value, "width", w) || !read_number(*value, "height", h) || w < 0 || h < 0)
    return util::fail<util::Json>("invalid args `value` for command `set_size`: expected a size");
  const auto type = value->find("type");
  if (type != value->end() && *type == "Logical")
    return to_json(window.set_size(LogicalSize{w, h}));
  constexpr auto nearest = util::Rounding::half_away_from_zero;
  // Physical sizes become uint32 the same way.
  return to_json(window.set_size(PhysicalSize{util::saturating_cast<uint32_t>(w, nearest),
                                              util::saturating_cast<uint32_t>(h, nearest)}));
}

}  // namespace

util::Result<util::Json> run_builtin(GtkWindowImpl& window, const std::string& operation,
                                     const util::Json& args) {
  const auto found = find_builtin(operation);
  // An operation find_builtin does not know takes not_served, like one it marks not_served; both
  // fall through to the unsupported failure after the switch.
  switch (found ? found->handler : Builtin::not_served) {
    case Builtin::not_served:
      break;
    case Builtin::event_listen: {
      const auto event = args.is_object() ? args.find("event") : args.end();
      if (event == args.end() || !event->is_string())
        return util::fail<util::Json>(
            "invalid args `event` for command `listen`: expected a string");
      // Answers with the listener id that add_listener returns, which unlisten later needs.
      return util::Json(window.add_listener(event->get<std::string>()));
    }
    case Builtin::event_unlisten: {
      const auto event = args.is_object() ? args.find("event") : args.end();
      const auto id = args.is_object() ? args.find("id") : args.end();
      // The id must be an unsigned integer number, so -1 or 1.5 fails.
      if (event == args.end() || !event->is_string() || id == args.end() ||
          !id->is_number_unsigned())
        return util::fail<util::Json>(
            "invalid args for command `unlisten`: expected an event and an id");
      window.remove_listener(event->get<std::string>(), id->get<uint64_t>());
      return util::Json(nullptr);
    }
    // The scale factor comes back as a plain JSON number.
    case Builtin::window_scale_factor: {
      auto scale = window.scale_factor();
      if (!scale) return util::fail<util::Json>(scale.error());
      return util::Json(*scale);
    }
    case Builtin::window_outer_position:
      return to_json(window.outer_position());
    case Builtin::window_inner_position:
      return to_json(window.inner_position());
    case Builtin::window_outer_size:
      return to_json(window.outer_size());
    case Builtin::window_inner_size:
      return to_json(window.inner_size());
    case Builtin::window_current_monitor:
      return to_json(window.current_monitor());
    case Builtin::window_primary_monitor:
      return to_json(window.primary_monitor());
    case Builtin::window_cursor_position:
      return to_json(window.cursor_position());
    case Builtin::window_available_monitors:
      return to_json(window.available_monitors());
    case Builtin::window_set_position:
      return set_position(window, args);
    case Builtin::window_set_size:
      return set_size(window, args);
    case Builtin::window_close:
      return to_json(window.close());
  }
  // Reached only through not_served, since every other case returns.
  return util::fail<util::Json>("operation " + operation + " is not supported");
}

}  // namespace fw::gtk
