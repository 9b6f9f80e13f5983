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

// The bridge of one web view, UI thread only: takes the page's script
// messages, each with a responder that answers it exactly once, and keeps
// the event listeners the page has registered.
class BridgeChannel {
 public:
  using MessageHandler = std::function<void(const std::string& text, Responder respond)>;

  BridgeChannel(UiDispatcher& ui, MessageHandler on_message)
      : ui_(ui), on_message_(std::move(on_message)) {}
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

  // Registers the page's message handler on the view's content manager.
  void attach(WebKitUserContentManager* content);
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
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);

  UiDispatcher& ui_;
  MessageHandler on_message_;
  SignalConnections signals_;
  bool closed_ = false;
  std::map<std::string, std::set<uint64_t>> listeners_;
  uint64_t next_listener_ = 1;
};

}  // namespace fw::gtk
