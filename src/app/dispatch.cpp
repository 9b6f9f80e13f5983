/*
 * Routes a named invocation to its command body through two static name tables. Window commands
 * are handed to app.spawn and answer through the invocation's responder from that task.
 * Synchronous commands are wrapped in a Call and answered before dispatch returns. system_services
 * builds the real browser opener and idle timer.
 */
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/commands.h"
#include "framework/invoke.h"
#include "os/idle.h"
#include "os/open_url.h"

namespace app {

Services system_services() {
  return Services{
      .open_in_browser =
          [](std::string url) { return os::open_in_default_browser(std::move(url)); },
      .idle_ms = [idle = std::make_shared<os::IdleTime>()] { return idle->user_idle_ms(); },
  };
}

namespace {

using Body = Answer (*)(Call&);
using AsyncBody = Answer (*)(fw::App&);

const std::unordered_map<std::string_view, Body>& synchronous_commands() {
  // The keys are views of string literals, so they stay valid for the whole program.
  static const std::unordered_map<std::string_view, Body> table{
      {"show_pet", show_pet},
      {"get_init", get_init},
      {"get_settings", get_settings},
      {"set_settings", set_settings},
      {"preview_size", preview_size},
      {"size_limits", size_limits},
      {"list_plugins", list_plugins},
      {"get_lines", get_lines},
      {"open_url", open_url},
      {"system_idle_ms", system_idle_ms},
      {"set_working", set_working},
      {"is_working", is_working},
      {"set_hit", set_hit},
      {"set_shown_areas", set_shown_areas},
      {"get_hit_debug", get_hit_debug},
      {"pet_trace", pet_trace},
      {"reset_position", reset_position},
      {"quit_pet", quit_pet},
      {"note_no_host", note_no_host},
      {"request_vrek_shutdown", request_vrek_shutdown},
      {"pet_test", pet_test},
      {"set_trace", set_trace},
  };
  return table;
}

const std::unordered_map<std::string_view, AsyncBody>& window_commands() {
  static const std::unordered_map<std::string_view, AsyncBody> table{
      {"open_settings", open_settings},
      {"open_test", open_test},
  };
  return table;
}

}  // namespace

std::vector<DispatchedCommand> dispatched_commands() {
  std::vector<DispatchedCommand> names;
  // The order follows unordered_map iteration and is not alphabetical: synchronous names come
  // first, then the window ones.
  for (const auto& [name, _] : synchronous_commands()) names.push_back({name, false});
  for (const auto& [name, _] : window_commands()) names.push_back({name, true});
  return names;
}

bool dispatch(fw::App& app, Cells& cells, const Services& services, fw::Invocation& call) {
  // The window table is searched first, so a name listed in both tables would be spawned.
  if (const auto found = window_commands().find(call.command); found != window_commands().end()) {
    // The task owns the responder; the app outlives every task. A body that
    // throws is answered as a synchronous command's would be.
    app.spawn([&app, body = found->second, respond = call.respond] { respond(body(app)); },
              [respond = call.respond] { respond(util::fail<util::Json>(fw::kCallFailed)); });
    return true;
  }
  const auto found = synchronous_commands().find(call.command);
  // An unknown name returns false without calling respond, so answering it is left to the caller.
  if (found == synchronous_commands().end()) return false;
  // The Args pair the invocation's arguments with its command name. The body then runs and
  // responds on the calling thread.
  Call c{app, cells, services, codecs::Args(call.args, call.command), call.caller};
  call.respond(found->second(c));
  return true;
}

}  // namespace app
