#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/geometry.h"
#include "framework/permissions.h"
#include "util/json.h"
#include "util/result.h"

namespace fw {

inline constexpr std::string_view kAppScheme = "vrek";
inline constexpr std::string_view kAppOrigin = "vrek://localhost/";
inline constexpr std::string_view kBuiltinPrefix = "plugin:";
// The event every page gets when the engine's network process has ended.
inline constexpr char kNetworkProcessEndedEvent[] = "network-process-ended";

struct BridgeMessage {
  std::string cmd;
  util::Json args;
};

inline constexpr size_t kMaxBridgeNesting = 128;

// The page sends {"cmd": name, "args": {...}} as JSON text. Values nested
// deeper than kMaxBridgeNesting are refused before they are parsed: they are
// copied and serialised recursively further on.
util::Result<BridgeMessage> parse_bridge_message(std::string_view text);

// The deepest nesting of arrays and objects in JSON text (strings skipped).
size_t json_nesting_depth(std::string_view text);

// The reply the page's command call unwraps: {"ok":true,"value":v} or
// {"ok":false,"error":"text"}. Never throws, also on invalid UTF-8.
std::string encode_reply(const util::Result<util::Json>& answer);

// Serializes for a page: ASCII only, invalid UTF-8 replaced.
std::string to_page_json(const util::Json& value);

Origin origin_of(std::string_view page_url);
std::string app_page_url(std::string_view page);

util::Json monitor_json(const Monitor& monitor);

// Where a page's call goes: a built-in operation the permissions admit, the
// system's invoke handler (local pages only), or a refusal.
enum class CallRoute { builtin, invoke_handler, refused };
CallRoute route_call(const PermissionTable& permissions, std::string_view cmd,
                     std::string_view window_label, Origin origin);

}  // namespace fw
