#include "framework/gtk/builtins.h"

#include <cmath>
#include <limits>
#include <vector>

#include "framework/bridge_protocol.h"
#include "framework/builtin_operations.h"
#include "framework/gtk/gtk_window.h"

namespace fw::gtk {

namespace {

Result<Json> to_json(const Status& status) {
  if (!status) return fail<Json>(status.error());
  return Json(nullptr);
}

Result<Json> to_json(const Result<PhysicalPosition>& p) {
  if (!p) return fail<Json>(p.error());
  return Json{{"x", p->x}, {"y", p->y}};
}

Result<Json> to_json(const Result<PhysicalSize>& s) {
  if (!s) return fail<Json>(s.error());
  return Json{{"width", s->width}, {"height", s->height}};
}

Result<Json> to_json(const Result<std::optional<Monitor>>& m) {
  if (!m) return fail<Json>(m.error());
  if (!*m) return Json(nullptr);
  return monitor_json(**m);
}

Result<Json> to_json(const Result<std::vector<Monitor>>& monitors) {
  if (!monitors) return fail<Json>(monitors.error());
  Json list = Json::array();
  for (const Monitor& monitor : *monitors) list.push_back(monitor_json(monitor));
  return list;
}

bool read_number(const Json& object, const char* key, double& out) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return false;
  out = it->get<double>();
  return std::isfinite(out);
}

int32_t saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::lround(v));
}

Result<Json> set_position(GtkWindowImpl& window, const Json& args) {
  const auto value = args.is_object() ? args.find("value") : args.end();
  double x = 0, y = 0;
  if (!args.is_object() || value == args.end() || !value->is_object() ||
      !read_number(*value, "x", x) || !read_number(*value, "y", y))
    return fail<Json>("invalid args `value` for command `set_position`: expected a position");
  const auto type = value->find("type");
  if (type != value->end() && *type == "Logical")
    return to_json(window.set_position(LogicalPosition{x, y}));
  return to_json(window.set_position(PhysicalPosition{saturate(x), saturate(y)}));
}

Result<Json> set_size(GtkWindowImpl& window, const Json& args) {
  const auto value = args.is_object() ? args.find("value") : args.end();
  double w = 0, h = 0;
  if (!args.is_object() || value == args.end() || !value->is_object() ||
      !read_number(*value, "width", w) || !read_number(*value, "height", h) || w < 0 || h < 0)
    return fail<Json>("invalid args `value` for command `set_size`: expected a size");
  const auto type = value->find("type");
  if (type != value->end() && *type == "Logical")
    return to_json(window.set_size(LogicalSize{w, h}));
  return to_json(window.set_size(
      PhysicalSize{static_cast<uint32_t>(std::lround(w)), static_cast<uint32_t>(std::lround(h))}));
}

}  // namespace

Result<Json> run_builtin(GtkWindowImpl& window, const std::string& operation, const Json& args) {
  const auto found = find_builtin(operation);
  switch (found ? found->handler : Builtin::not_served) {
    case Builtin::not_served:
      break;
    case Builtin::event_listen: {
      const auto event = args.is_object() ? args.find("event") : args.end();
      if (event == args.end() || !event->is_string())
        return fail<Json>("invalid args `event` for command `listen`: expected a string");
      return Json(window.add_listener(event->get<std::string>()));
    }
    case Builtin::event_unlisten: {
      const auto event = args.is_object() ? args.find("event") : args.end();
      const auto id = args.is_object() ? args.find("id") : args.end();
      if (event == args.end() || !event->is_string() || id == args.end() ||
          !id->is_number_unsigned())
        return fail<Json>("invalid args for command `unlisten`: expected an event and an id");
      window.remove_listener(event->get<std::string>(), id->get<uint64_t>());
      return Json(nullptr);
    }
    case Builtin::window_scale_factor: {
      auto scale = window.scale_factor();
      if (!scale) return fail<Json>(scale.error());
      return Json(*scale);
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
  return fail<Json>("operation " + operation + " is not supported");
}

}  // namespace fw::gtk
