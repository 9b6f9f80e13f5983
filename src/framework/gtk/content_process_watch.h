#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/gtk/gobject_handles.h"
#include "framework/gtk/rules/process_watch.h"

namespace fw::gtk {

// Watches one web view's content process (UI thread only). A process that
// stays unresponsive is ended; an ended process, whatever ended it, is
// reported through `on_lost` with a short reason.
class ContentProcessWatch : public std::enable_shared_from_this<ContentProcessWatch> {
 public:
  using LostHandler = std::function<void(const std::string& reason)>;

  static std::shared_ptr<ContentProcessWatch> start(WebKitWebView* view, LostHandler on_lost);
  ~ContentProcessWatch();
  ContentProcessWatch(const ContentProcessWatch&) = delete;
  ContentProcessWatch& operator=(const ContentProcessWatch&) = delete;

  // Called for every message from the view's page.
  void page_spoke() {
    watch_.page_spoke(WatchClock::now());
    arm();
  }

  // Called when the view is asked to load its page, and when that load has
  // finished: a slow load is given longer.
  void page_loading() {
    watch_.page_loading();
    arm();
  }
  void page_loaded() {
    watch_.page_loaded(WatchClock::now());
    arm();
  }

  // Called when the view starts loading a new page.
  void restart() {
    watch_.restart();
    arm();
  }

 private:
  ContentProcessWatch(WebKitWebView* view, LostHandler on_lost)
      : view_(view), on_lost_(std::move(on_lost)) {}
  void tick();
  void arm();
  void send_ping();

  static gboolean on_tick(gpointer self);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  static void on_responsive_changed(GObject*, GParamSpec*, gpointer self);

  WebKitWebView* view_;
  LostHandler on_lost_;
  ResponsivenessWatch watch_;
  guint timer_ = 0;
  SignalConnections signals_;
  GCancellable* pings_ = nullptr;
};

}  // namespace fw::gtk
