#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/cells.h"
#include "codecs/args.h"
#include "framework/app.h"
#include "framework/invoke.h"
#include "framework/window.h"
#include "util/json.h"
#include "util/result.h"

namespace app {

// What the commands reach outside the process; tests replace them.
struct Services {
  std::function<util::Status(std::string url)> open_in_browser;
  std::function<uint32_t()> idle_ms;
};

Services system_services();

// One synchronous call as a body sees it.
struct Call {
  fw::App& app;
  Cells& cells;
  const Services& services;
  codecs::Args args;
  std::shared_ptr<fw::Window> caller;
};

using Answer = util::Result<util::Json>;

// Dispatches one call: false when the name is not one of the commands.
bool dispatch(fw::App& app, Cells& cells, const Services& services, fw::Invocation& call);

// A command dispatch answers, and whether its body runs on the worker pool.
struct DispatchedCommand {
  std::string_view name;
  bool on_workers = false;
};

// Every command dispatch answers, read from the tables it dispatches through.
std::vector<DispatchedCommand> dispatched_commands();

// Bodies, grouped by the file that holds them.
Answer show_pet(Call& c);
Answer get_init(Call& c);
Answer set_hit(Call& c);
Answer set_shown_areas(Call& c);
Answer get_hit_debug(Call& c);
Answer pet_trace(Call& c);
Answer pet_test(Call& c);
Answer set_trace(Call& c);
Answer reset_position(Call& c);
Answer request_vrek_shutdown(Call& c);
Answer quit_pet(Call& c);
Answer note_no_host(Call& c);

Answer get_settings(Call& c);
Answer set_settings(Call& c);
Answer preview_size(Call& c);
Answer size_limits(Call& c);

Answer list_plugins(Call& c);
Answer get_lines(Call& c);
Answer open_url(Call& c);
Answer system_idle_ms(Call& c);
Answer set_working(Call& c);
Answer is_working(Call& c);

// Run on the worker pool; never on the UI thread.
Answer open_settings(fw::App& app);
Answer open_test(fw::App& app);

}  // namespace app
