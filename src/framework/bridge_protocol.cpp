/*
 * Turns a page's call text into a command and its arguments, encodes answers as the reply JSON a
 * page unwraps, and decides where each call goes. parse_bridge_message bounds the nesting with
 * json_nesting_depth before it parses. encode_reply and monitor_json build JSON that to_page_json
 * serialises. route_call checks the builtin prefix against the permission table, while origin_of
 * and app_page_url both work from the app origin text.
 */
#include "framework/bridge_protocol.h"

#include <algorithm>

namespace fw {

// Counts brackets outside strings only; inside a string a backslash skips the next character, so
// an escaped quote does not end it. Example: [{"a":"]"}] gives 2, because the "]" in the string is
// skipped. Closers with no opener are ignored rather than taking the depth below zero.
size_t json_nesting_depth(std::string_view text) {
  size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

util::Result<BridgeMessage> parse_bridge_message(std::string_view text) {
  constexpr char kInvalid[] = "invalid bridge message";
  if (json_nesting_depth(text) > kMaxBridgeNesting)
    return util::fail<BridgeMessage>("bridge message nested deeper than " +
                                     std::to_string(kMaxBridgeNesting) + " levels");
  // With exceptions turned off, invalid text gives a discarded value instead of throwing.
  util::Json message = util::Json::parse(text.begin(), text.end(), nullptr, false);
  if (message.is_discarded() || !message.is_object()) return util::fail<BridgeMessage>(kInvalid);
  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return util::fail<BridgeMessage>(kInvalid);
  // Missing args default to an empty object; args of any other JSON type are kept as they are.
  BridgeMessage out{cmd->get<std::string>(), util::Json::object()};
  if (const auto args = message.find("args"); args != message.end()) out.args = *args;
  return out;
}

std::string to_page_json(const util::Json& value) {
  // No indentation, ASCII-only escaping, and invalid UTF-8 replaced instead of thrown.
  return value.dump(-1, ' ', true, util::Json::error_handler_t::replace);
}

std::string encode_reply(const util::Result<util::Json>& answer) {
  util::Json reply = util::Json::object();
  reply["ok"] = answer.ok();
  if (answer.ok()) {
    reply["value"] = answer.value();
  } else {
    reply["error"] = answer.error();
  }
  return to_page_json(reply);
}

Origin origin_of(std::string_view page_url) {
  return page_url.starts_with(kAppOrigin) ? Origin::local : Origin::remote;
}

std::string app_page_url(std::string_view page) {
  if (!page.empty() && page.front() == '/') page.remove_prefix(1);
  return std::string(kAppOrigin) + std::string(page);
}

util::Json monitor_json(const Monitor& monitor) {
  const auto position = [](PhysicalPosition p) { return util::Json{{"x", p.x}, {"y", p.y}}; };
  const auto size = [](PhysicalSize s) {
    return util::Json{{"width", s.width}, {"height", s.height}};
  };
  return util::Json{{"name", monitor.name},
                    {"position", position(monitor.position)},
                    {"size", size(monitor.size)},
                    {"workArea",
                     {{"position", position(monitor.work_area_position)},
                      {"size", size(monitor.work_area_size)}}},
                    {"scaleFactor", monitor.scale_factor}};
}

CallRoute route_call(const PermissionTable& permissions, std::string_view cmd,
                     std::string_view window_label, Origin origin) {
  if (cmd.starts_with(kBuiltinPrefix))
    return permissions.admits(cmd, window_label, origin) ? CallRoute::builtin : CallRoute::refused;
  // No permission names the system's own commands: a remote page gets none.
  return origin == Origin::local ? CallRoute::invoke_handler : CallRoute::refused;
}

}  // namespace fw
