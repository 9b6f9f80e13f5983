#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "framework/gtk/gobject_handles.h"
#include "framework/gtk/ui_dispatcher.h"
#include "framework/invoke.h"

namespace fw::gtk {

// The bridge of one web view, UI thread only: takes the calls the web-process
// extension sends as user messages, each with a responder that answers it
// exactly once, and keeps the event listeners the page has registered.
class BridgeChannel {
 public:
  using MessageHandler = std::function<void(const std::string& text, Responder respond)>;

  // `on_extension_missing` runs when the view's page has loaded in a web
  // process that the extension was not loaded in.
  BridgeChannel(UiDispatcher& ui, MessageHandler on_message,
                std::function<void()> on_extension_missing)
      : ui_(ui),
        on_message_(std::move(on_message)),
        on_extension_missing_(std::move(on_extension_missing)) {}
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

  // Takes the view's user messages.
  void attach(WebKitWebView* view);
  // Sends the page an event with its payload's JSON text.
  void send_event(const std::string& event, const std::string& payload);
  // No further messages are taken; the listeners go.
  void close();

  uint64_t add_listener(const std::string& event);
  void remove_listener(const std::string& event, uint64_t id);
  bool listens_to(const std::string& event) const;
  // A new document, or a lost one, starts without listeners.
  void clear_listeners() {
    ui_.expect_ui_thread("clearing a page's listeners");
    listeners_.clear();
  }

 private:
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  void take_call(WebKitUserMessage* message);

  UiDispatcher& ui_;
  WebKitWebView* view_ = nullptr;  // the view this channel is attached to, until closed
  MessageHandler on_message_;
  std::function<void()> on_extension_missing_;
  SignalConnections signals_;
  bool closed_ = false;
  bool extension_loaded_ = false;
  std::map<std::string, std::set<uint64_t>> listeners_;
  uint64_t next_listener_ = 1;
};

}  // namespace fw::gtk
