#include "framework/gtk/gtk_app.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "framework/bridge_protocol.h"
#include "framework/data_dir.h"
#include "framework/gtk/asset_scheme.h"
#include "framework/gtk/builtins.h"
#include "framework/gtk/display_loss.h"
#include "framework/gtk/engine_abort.h"
#include "framework/gtk/gobject_handles.h"
#include "framework/gtk/gtk_window.h"
#include "framework/gtk/interrupt_watch.h"
#include "framework/gtk/paint_env.h"
#include "framework/gtk/web_extension.h"
#include "framework/gtk/web_process_env.h"
#include "framework/gtk/x11_window_id.h"
#include "util/env.h"

namespace fw::gtk {

GtkAppImpl::GtkAppImpl(Context context, SetupHook setup, InvokeHandler invoke)
    : context_(std::move(context)), setup_(std::move(setup)), invoke_(std::move(invoke)) {}

util::Status GtkAppImpl::init() {
  enable_x11_threads();
  // The windows' class (WM_CLASS, and the app id elsewhere) is the
  // application's identifier, the name of its desktop entry: docks and
  // switchers then show that entry's icon and name for her windows. The name
  // is set before GTK starts, which takes it then; GTK's start sets the class
  // from it, capitalised, so the class is set after.
  if (!context_.identifier.empty()) g_set_prgname(context_.identifier.c_str());
  prepare_paint_environment();
  // Her click-through, placement and stacking are X11's: in a Wayland
  // session, where GTK would try Wayland first, she runs through XWayland.
  // A backend the user chose still wins.
  if (!util::env_value("GDK_BACKEND")) gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    const auto name = util::env_value("DISPLAY");
    if (!name || name->empty()) return util::fail("failed to open the display: DISPLAY is not set");
    return util::fail("failed to open the display \"" + *name + "\"");
  }
  report_display_loss();
  if (!context_.identifier.empty()) gdk_set_program_class(context_.identifier.c_str());
  if (!context_.assets) return util::fail("the application has no asset table");
  debug_console_ = context_.debug;

  // Local storage and the rest of the web views' data live beside the
  // application's own files, so they survive restarts; the engine's disk
  // cache lives in the user's cache directory, out of what backups copy.
  WebKitWebsiteDataManager* data = nullptr;
  if (auto dir = app_local_data_dir()) {
    const std::string base = (*dir / "webview").string();
    // Both folders are made here rather than by the engine, so that they and
    // the folders above them that are missing are private whatever the
    // umask, and with them all the engine keeps inside.
    g_mkdir_with_parents(base.c_str(), 0700);
    // The cache that earlier versions kept beside the data is only a cache.
    std::error_code ignored;
    std::filesystem::remove_all(*dir / "webview-cache", ignored);
    if (auto cache = resolve_app_cache_dir(context_.identifier, util::env_value)) {
      const std::string cache_dir = cache->string();
      g_mkdir_with_parents(cache_dir.c_str(), 0700);
      data = webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                             "base-cache-directory", cache_dir.c_str(), nullptr);
    } else {
      // Without a home the engine takes GLib's cache directory, named by
      // the program name, which is the identifier too.
      data = webkit_website_data_manager_new("base-data-directory", base.c_str(), nullptr);
    }
  } else {
    data = webkit_website_data_manager_new_ephemeral();
  }
  const GObjectRef<WebKitWebsiteDataManager> held(data);
  // Her pages need no cookies; a service on a port a descriptor names could
  // otherwise set one that every later handshake to 127.0.0.1 carries.
  webkit_cookie_manager_set_accept_policy(webkit_website_data_manager_get_cookie_manager(data),
                                          WEBKIT_COOKIE_POLICY_ACCEPT_NEVER);
  prepare_web_process_environment();
  report_engine_launch_aborts();
  web_context_ = webkit_web_context_new_with_website_data_manager(data);
  if (!web_context_) return util::fail("failed to create the web context");
  auto extension_dir = use_web_extension(web_context_);
  if (!extension_dir) return util::fail(extension_dir.error());
  web_extension_dir_ = *extension_dir;
  // A memory cache lets pictures decoded ahead of display be shown without
  // being fetched again.
  webkit_web_context_set_cache_model(web_context_, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  register_asset_scheme(web_context_, *context_.assets);
  network_watch_ = std::make_unique<NetworkProcessWatch>([this] { network_process_ended(); });

  const Icon& icon = context_.default_icon;
  if (icon.width > 0 && icon.rgba.size() == size_t(icon.width) * icon.height * 4) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
        icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
  }
  loop_ = g_main_loop_new(nullptr, FALSE);
  // Ctrl-C in the terminal that started her is how a user stops her there:
  // an ordinary end, as when her last window closes.
  call_on_first_interrupt([this] { exit(0); });
  return util::ok_status();
}

std::shared_ptr<GtkWindowImpl> GtkAppImpl::find_window(const std::string& label) {
  std::lock_guard lock(registry_mutex_);
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second;
}

std::shared_ptr<Window> GtkAppImpl::get_window(const std::string& label) {
  return find_window(label);
}

util::Result<std::shared_ptr<Window>> GtkAppImpl::build_window(const WindowConfig& config) {
  {
    std::lock_guard lock(registry_mutex_);
    if (windows_.count(config.label) || reserved_labels_.count(config.label))
      return util::fail<std::shared_ptr<Window>>("a window with label `" + config.label +
                                                 "` already exists");
    reserved_labels_.insert(config.label);
  }
  auto window = ui_.call([this, &config] { return GtkWindowImpl::create(*this, config); });
  std::lock_guard lock(registry_mutex_);
  reserved_labels_.erase(config.label);
  windows_[config.label] = window;
  return std::shared_ptr<Window>(window);
}

util::Status GtkAppImpl::emit(const std::string& event, const util::Json& payload) {
  const std::string text = to_page_json(payload);
  ui_.call([this, &event, &text] {
    std::vector<std::shared_ptr<GtkWindowImpl>> targets;
    {
      std::lock_guard lock(registry_mutex_);
      for (auto& [_, window] : windows_) targets.push_back(window);
    }
    for (auto& window : targets)
      if (window->listens_to(event)) window->deliver_event(event, text);
  });
  return util::ok_status();
}

void GtkAppImpl::exit(int code) {
  ui_.post([this, code] {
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
  bool last = false;
  {
    std::lock_guard lock(registry_mutex_);
    windows_.erase(label);
    last = windows_.empty() && reserved_labels_.empty();
  }
  process_losses_.erase(label);
  if (last) exit(0);
}

void GtkAppImpl::window_process_lost(GtkWindowImpl& window, const std::string& reason) {
  ui_.expect_ui_thread("handling a lost web content process");
  const std::string& label = window.label();
  if (!process_losses_[label].record(WatchClock::now())) {
    std::fprintf(stderr,
                 "the web content process of the %s window ended (%s); loading its page again\n",
                 label.c_str(), reason.c_str());
    std::fflush(stderr);
    window.load_page();
    return;
  }
  if (window.ends_app_when_lost()) {
    std::fprintf(stderr,
                 "the %s window lost its web content process 3 times within 60 s; giving up\n",
                 label.c_str());
    std::fflush(stderr);
    exit(101);
    return;
  }
  std::fprintf(stderr,
               "the %s window lost its web content process 3 times within 60 s; closing it\n",
               label.c_str());
  std::fflush(stderr);
  window.close_later();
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
  auto message = parse_bridge_message(text);
  if (!message) {
    respond(util::fail<util::Json>(message.error()));
    return;
  }
  // WebKit does not say which frame sent a message. The page guard keeps every
  // frame of the view on the window's own page, so the view's address is that
  // of whichever frame sent it.
  const char* uri = webkit_web_view_get_uri(window->web_view());
  const Origin origin = origin_of(uri ? uri : "");
  switch (route_call(context_.permissions, message->cmd, window->label(), origin)) {
    case CallRoute::refused:
      respond(util::fail<util::Json>(acl_refusal(message->cmd)));
      return;
    case CallRoute::builtin:
      respond(run_builtin(*window, message->cmd, message->args));
      return;
    case CallRoute::invoke_handler:
      break;
  }
  Invocation call{message->cmd, std::move(message->args), window, respond};
  if (!invoke_ || !invoke_(*this, call))
    respond(util::fail<util::Json>("Command " + message->cmd + " not found"));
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
