#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "framework/app.h"
#include "framework/builder.h"
#include "framework/context.h"
#include "framework/gtk/network_process_watch.h"
#include "framework/gtk/rules/process_watch.h"
#include "framework/gtk/rules/worker_pool.h"
#include "framework/gtk/ui_dispatcher.h"
#include "framework/gtk/window_registry.h"
#include "framework/invoke.h"

namespace fw::gtk {

class GtkWindowImpl;

class GtkAppImpl final : public App, public Application {
 public:
  GtkAppImpl(Context context, SetupHook setup, InvokeHandler invoke);

  // Sets up the web context; fails when it cannot.
  util::Status init();

  std::shared_ptr<Window> get_window(const std::string& label) override;
  util::Result<std::shared_ptr<Window>> build_window(const WindowConfig& config) override;
  util::Status emit(const std::string& event, const util::Json& payload) override;
  void exit(int code) override;
  util::Result<std::filesystem::path> app_local_data_dir() override;
  void spawn(std::function<void()> job, std::function<void()> failed) override;
  [[noreturn]] void run() override;

  UiDispatcher& ui() { return ui_; }
  const Context& context() const { return context_; }
  WebKitWebContext* web_context() const { return web_context_; }
  bool debug_console() const { return debug_console_; }

  // A message from a page's bridge (UI thread).
  void handle_page_message(const std::shared_ptr<GtkWindowImpl>& window, const std::string& text,
                           Responder respond);
  void window_destroyed(const std::string& label);
  // A window's web content process has ended (UI thread): the window's page
  // loads again, or the window, or the application, ends when it has lost
  // too many.
  void window_process_lost(GtkWindowImpl& window, const std::string& reason);
  // A page loaded in a web process without the program's extension (UI
  // thread): she cannot work, so she ends as a failed start does.
  void web_extension_missing();

 private:
  // The shared web context and the watch on the engine's network process.
  util::Status start_web_context();
  void prepare_loop();
  void network_process_ended();
  // An end signal: the same end as when her last window closes.
  void end_on_signal();

  Context context_;
  SetupHook setup_;
  InvokeHandler invoke_;
  UiDispatcher ui_;
  WorkerPool pool_{2};
  WebKitWebContext* web_context_ = nullptr;
  std::string web_extension_dir_;
  std::unique_ptr<NetworkProcessWatch> network_watch_;
  GMainLoop* loop_ = nullptr;
  int exit_code_ = 0;
  bool ending_ = false;  // UI thread: an exit is under way
  bool debug_console_ = false;
  WindowRegistry windows_;
  std::map<std::string, ProcessLossBudget> process_losses_;  // UI thread
};

}  // namespace fw::gtk
