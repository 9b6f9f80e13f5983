// Bridge messages and their routing: a remote page reaches nothing, a local
// page reaches the system's commands and exactly the built-in operations the
// window's permissions name; replies are ASCII and read back equal.
#include <algorithm>

#include "app/manifest.h"
#include "app/names.h"
#include "framework/bridge_protocol.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::require;

// Both outcomes encode: a failure's reply is only checked for its ok flag, while a success's value
// must also parse back equal. The parse runs without exceptions, so text it refuses shows as a
// discarded value.
void check_reply(const util::Result<util::Json>& answer) {
  const std::string reply = fw::encode_reply(answer);
  require(fuzz_support::is_ascii(reply), "replies are ASCII");
  const util::Json back = util::Json::parse(reply, nullptr, false);
  require(!back.is_discarded() && back.is_object(), "a reply is a JSON object");
  require(back["ok"] == answer.ok(), "the reply says whether the call succeeded");
  if (answer) require(back["value"] == answer.value(), "the value reads back equal");
}

// Scalars count 0 and each array or object one more than its deepest element: 5 gives 0, [] gives
// 1, {"a":[1]} gives 2.
size_t nesting_of(const util::Json& value) {
  if (!value.is_structured()) return 0;
  size_t deepest = 0;
  for (const util::Json& element : value) deepest = std::max(deepest, nesting_of(element));
  return deepest + 1;
}

void check_routes(const fw::PermissionTable& permissions, const std::string& cmd) {
  const bool builtin = cmd.starts_with(fw::kBuiltinPrefix);
  // The command itself is also tried as a window label, so a label equal to any parsed name is
  // covered.
  for (const std::string& label :
       {app::kPetWindow, app::kSettingsWindow, app::kTestWindow, std::string("other"), cmd}) {
    require(fw::route_call(permissions, cmd, label, fw::Origin::remote) == fw::CallRoute::refused,
            "a remote page reaches nothing");
    const fw::CallRoute local = fw::route_call(permissions, cmd, label, fw::Origin::local);
    if (!builtin) {
      require(local == fw::CallRoute::invoke_handler, "a local page reaches the commands");
    } else {
      // The expected route comes from the same table the router reads, so a built-in name the
      // table admits for a label must route to the built-in, and every other must be refused.
      const bool admitted = permissions.admits(cmd, label, fw::Origin::local);
      require(local == (admitted ? fw::CallRoute::builtin : fw::CallRoute::refused),
              "a built-in operation goes through when its permission names the window");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process and shared by every input.
  static const fw::PermissionTable permissions = app::window_permissions();
  const std::string_view text = fuzz_support::text_of(data, size);
  const auto message = fw::parse_bridge_message(text);
  if (!message) {
    // A message that does not parse still gets a well-formed failing reply.
    check_reply(util::fail<util::Json>(message.error()));
    return 0;
  }
  // The envelope is one level.
  require(nesting_of(message->args) < fw::kMaxBridgeNesting, "deep messages are refused");
  check_routes(permissions, message->cmd);
  check_reply(message->args);
  check_reply(util::Json(message->cmd));
  return 0;
}
