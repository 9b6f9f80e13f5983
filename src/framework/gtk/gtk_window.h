/*
 * Declares the GTK window behind the framework's Window interface. Instances exist only as shared
 * pointers made by create, since the constructor is private and the bridge, the queued jobs and
 * the destroy path rely on shared_from_this. The public overrides may be called from any thread;
 * the members marked UI thread are called by the application from its loop.
 */
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/gtk/bridge_channel.h"
#include "framework/gtk/click_through.h"
#include "framework/gtk/content_process_watch.h"
#include "framework/gtk/gobject_handles.h"
#include "framework/gtk/rules/pending_geometry.h"
#include "framework/window.h"

namespace fw::gtk {

class GtkAppImpl;

// A GTK toplevel holding one WebKit web view.
class GtkWindowImpl final : public Window, public std::enable_shared_from_this<GtkWindowImpl> {
 public:
  // UI thread only.
  static std::shared_ptr<GtkWindowImpl> create(GtkAppImpl& app, const WindowConfig& config);
  // The widgets are taken down by handle_destroy, not here.
  ~GtkWindowImpl() override = default;

  const std::string& label() const override { return label_; }
  util::Status show() override;
  util::Status unminimize() override;
  util::Status set_focus() override;
  util::Status close() override;
  util::Status set_size(PhysicalSize size) override;
  util::Status set_size(LogicalSize size) override;
  util::Status set_position(PhysicalPosition position) override;
  util::Status set_position(LogicalPosition position) override;
  util::Result<PhysicalPosition> outer_position() override;
  util::Result<PhysicalSize> outer_size() override;
  util::Result<PhysicalPosition> inner_position() override;
  util::Result<PhysicalSize> inner_size() override;
  util::Result<double> scale_factor() override;
  util::Result<std::optional<Monitor>> current_monitor() override;
  util::Result<std::optional<Monitor>> primary_monitor() override;
  util::Result<PhysicalPosition> cursor_position() override;
  util::Result<std::vector<Monitor>> available_monitors() override;
  std::unique_ptr<PointerSource> open_pointer_source() override;
  util::Status set_ignore_cursor_events(bool ignore) override;
  util::Status set_cursor_kept_areas(std::vector<LogicalRect> areas) override;
  util::Status set_shown_areas(std::vector<LogicalRect> areas) override;
  util::Result<std::string> url() override;
  void on_destroyed(std::function<void()> handler) override;

  // UI thread only: the page's event listeners, reset when it navigates.
  uint64_t add_listener(const std::string& event) { return bridge_.add_listener(event); }
  void remove_listener(const std::string& event, uint64_t id) {
    bridge_.remove_listener(event, id);
  }
  // False once the window is destroyed, whatever the bridge still holds.
  bool listens_to(const std::string& event) const {
    return !destroyed_ && bridge_.listens_to(event);
  }
  // Hands the page an event with its payload's JSON text.
  void deliver_event(const std::string& event, const std::string& payload);
  // Null once the window is destroyed.
  WebKitWebView* web_view() const { return view_; }

  // UI thread only: what the application does when the page's process is lost.
  bool ends_app_when_lost() const { return ends_app_when_lost_; }
  // UI thread only: loads the page URL that create set; does nothing once the window is destroyed.
  void load_page();
  // After the engine's signal under way has run its course.
  void close_later();
  // Ends the page's web content process at once, as the application ends.
  void end_web_process();

 private:
  // Private, so that every window is owned by a shared_ptr from create.
  GtkWindowImpl(GtkAppImpl& app, std::string label);
  template <typename F>
  auto on_ui(F job) -> decltype(job());
  template <typename F>
  util::Status post_ui(F job);
  // The current scale, never below 1.
  int scale() const;
  // UI thread only; width and height are logical pixels.
  void resize(int width, int height);
  void hold_size(int width, int height);
  void handle_destroy();
  void content_process_lost(const std::string& reason);

  // GTK signal callbacks; self is the window they were connected with.
  static void on_destroy_signal(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
  static void on_scale_changed(GObject*, GParamSpec*, gpointer self);

  GtkAppImpl& app_;
  std::string label_;
  std::string page_url_;
  bool ends_app_when_lost_ = false;
  bool fixed_size_ = false;
  // Both set to null by handle_destroy; on_ui and post_ui check window_.
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Atomic because calls from any thread read it before any trip to the UI thread.
  std::atomic<bool> destroyed_{false};
  // Written on the UI thread on configure and scale changes, read from any thread.
  std::atomic<int> scale_{1};
  PendingGeometry pending_;
  SignalConnections signals_;
  BridgeChannel bridge_;
  // Reset in handle_destroy, so no loss is reported after it.
  std::shared_ptr<ContentProcessWatch> process_watch_;
  std::unique_ptr<ClickThrough> click_through_;  // made in create, kept till the end
  // Touched only on the UI thread.
  std::vector<std::function<void()>> destroy_handlers_;
  // Set at the end of create and moved out by handle_destroy.
  std::shared_ptr<GtkWindowImpl> self_while_alive_;
};

}  // namespace fw::gtk
