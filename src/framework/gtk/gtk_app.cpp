#include "framework/gtk/gtk_app.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "framework/bridge_protocol.h"
#include "framework/data_dir.h"
#include "framework/gtk/default_icon.h"
#include "framework/gtk/display_start.h"
#include "framework/gtk/end_signal_watch.h"
#include "framework/gtk/gtk_window.h"
#include "framework/gtk/page_routing.h"
#include "framework/gtk/rules/process_loss_rule.h"
#include "framework/gtk/web_context.h"
#include "os/end_signals.h"
#include "util/env.h"

namespace fw::gtk {

GtkAppImpl::GtkAppImpl(Context context, SetupHook setup, InvokeHandler invoke)
    : context_(std::move(context)), setup_(std::move(setup)), invoke_(std::move(invoke)) {}

util::Status GtkAppImpl::init() {
  // Before the toolkit and the engine start threads and helper processes,
  // which inherit the mask: a signal sent to all her processes at once ends
  // her main process alone, and her helpers end after it.
  os::hold_end_signals();
  if (auto started = start_display(context_.identifier); !started) return started;
  if (!context_.assets) return util::fail("the application has no asset table");
  debug_console_ = context_.debug;
  if (auto web = start_web_context(); !web) return web;
  set_default_icon(context_.default_icon);
  prepare_loop();
  return util::ok_status();
}

util::Status GtkAppImpl::start_web_context() {
  auto web = create_web_context(context_.identifier, app_local_data_dir(), *context_.assets);
  if (!web) return util::fail(web.error());
  web_context_ = web->context;
  web_extension_dir_ = web->extension_dir;
  network_watch_ = std::make_unique<NetworkProcessWatch>([this] { network_process_ended(); });
  return util::ok_status();
}

void GtkAppImpl::prepare_loop() {
  loop_ = g_main_loop_new(nullptr, FALSE);
  // Ctrl-C in the terminal that started her, a closed terminal, `kill`, a
  // logout or a service manager's stop: an ordinary end, as when her last
  // window closes.
  call_on_first_end_signal([this] { end_on_signal(); });
}

std::shared_ptr<Window> GtkAppImpl::get_window(const std::string& label) {
  return windows_.find(label);
}

util::Result<std::shared_ptr<Window>> GtkAppImpl::build_window(const WindowConfig& config) {
  if (!windows_.reserve(config.label))
    return util::fail<std::shared_ptr<Window>>("a window with label `" + config.label +
                                               "` already exists");
  auto window = ui_.call([this, &config] { return GtkWindowImpl::create(*this, config); });
  windows_.add(config.label, window);
  return std::shared_ptr<Window>(window);
}

util::Status GtkAppImpl::emit(const std::string& event, const util::Json& payload) {
  const std::string text = to_page_json(payload);
  ui_.call([this, &event, &text] {
    for (auto& window : windows_.all())
      if (window->listens_to(event)) window->deliver_event(event, text);
  });
  return util::ok_status();
}

void GtkAppImpl::end_on_signal() {
  ui_.expect_ui_thread("ending on a signal");
  ending_ = true;
  // Her web content processes keep nothing to be written (what her pages
  // stored is with the network process, which writes it when she has
  // ended); ended here, none is left behind stuck in a call that would not
  // let it end itself.
  for (auto& window : windows_.all()) window->end_web_process();
  exit(0);
}

void GtkAppImpl::exit(int code) {
  ui_.post([this, code] {
    ending_ = true;
    exit_code_ = code;
    g_main_loop_quit(loop_);
  });
}

util::Result<std::filesystem::path> GtkAppImpl::app_local_data_dir() {
  return resolve_app_local_data_dir(context_.identifier, util::env_value);
}

void GtkAppImpl::spawn(std::function<void()> job, std::function<void()> failed) {
  pool_.spawn(std::move(job), std::move(failed));
}

void GtkAppImpl::window_destroyed(const std::string& label) {
  ui_.expect_ui_thread("forgetting a destroyed window");
  const bool last = windows_.remove(label);
  process_losses_.erase(label);
  if (last) exit(0);
}

void GtkAppImpl::window_process_lost(GtkWindowImpl& window, const std::string& reason) {
  ui_.expect_ui_thread("handling a lost web content process");
  // Once she is ending, a lost process changes nothing: no page is loaded
  // again and the exit keeps its code.
  if (ending_) return;
  const std::string& label = window.label();
  const auto decision = decide_process_loss(process_losses_[label].record(WatchClock::now()),
                                            window.ends_app_when_lost(), label, reason);
  std::fprintf(stderr, "%s\n", decision.line.c_str());
  std::fflush(stderr);
  switch (decision.response) {
    case ProcessLossResponse::reload_page:
      window.load_page();
      break;
    case ProcessLossResponse::end_app:
      exit(101);
      break;
    case ProcessLossResponse::close_window:
      window.close_later();
      break;
  }
}

void GtkAppImpl::web_extension_missing() {
  ui_.expect_ui_thread("handling a page without the web process extension");
  std::fprintf(stderr,
               "the web process extension in %s was not loaded: the pages cannot call the "
               "program\n",
               web_extension_dir_.c_str());
  std::fflush(stderr);
  exit(101);
}

void GtkAppImpl::network_process_ended() {
  // The engine starts a new one when a page next needs it; what the pages had
  // made in the old one (Blob URLs) they must make again.
  std::fprintf(stderr,
               "the web engine's network process ended; telling the pages to make their media "
               "again\n");
  std::fflush(stderr);
  (void)emit(kNetworkProcessEndedEvent, nullptr);
}

void GtkAppImpl::handle_page_message(const std::shared_ptr<GtkWindowImpl>& window,
                                     const std::string& text, Responder respond) {
  ui_.expect_ui_thread("handling a page's message");
  route_page_message(*this, context_.permissions, invoke_, window, text, std::move(respond));
}

void GtkAppImpl::run() {
  for (const WindowConfig& config : context_.windows) {
    auto built = build_window(config);
    if (!built) {
      std::fprintf(stderr, "Failed to setup app: %s\n", built.error().c_str());
      std::_Exit(101);
    }
  }
  if (setup_) {
    auto status = setup_(*this);
    if (!status) {
      std::fprintf(stderr, "Failed to setup app: error encountered during setup hook: %s\n",
                   status.error().c_str());
      std::fflush(stderr);
      std::_Exit(101);
    }
  }
  g_main_loop_run(loop_);
  std::fflush(stdout);
  std::fflush(stderr);
  // Worker and hit-test threads are not joined; the exit ends them.
  std::_Exit(exit_code_);
}

}  // namespace fw::gtk
