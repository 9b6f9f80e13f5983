/*
 * Connects one web view's user messages to the program's call handler and carries events back to
 * the page. Each call message is wrapped in a CallReply and a OnceReply, whose answer is encoded
 * and then posted to the UI thread to be sent as the message's reply. close stops both directions.
 * A page that finishes loading without the extension's loaded message closes the channel and
 * reports the missing extension. Listeners are kept per event name, under ids from a counter that
 * only goes up.
 */
#include "framework/gtk/bridge_channel.h"

#include <memory>
#include <string>
#include <utility>

#include "framework/bridge_carrier.h"
#include "framework/bridge_protocol.h"
#include "framework/glib/call_text.h"
#include "framework/gtk/callback_guard.h"
#include "framework/gtk/rules/once_reply.h"

namespace fw::gtk {

namespace {

// A call's message, held until its answer has gone back as the reply (UI
// thread only). The reply is made of the answer's text alone.
class CallReply {
 public:
  CallReply(const UiDispatcher& ui, WebKitUserMessage* message)
      : ui_(ui), message_(WEBKIT_USER_MESSAGE(g_object_ref(message))) {}
  ~CallReply() {
    ui_.expect_ui_thread("letting go of a page's call");
    g_object_unref(message_);
  }
  CallReply(const CallReply&) = delete;
  CallReply& operator=(const CallReply&) = delete;

  void give(const std::string& encoded) {
    ui_.expect_ui_thread("answering a page's call");
    webkit_user_message_send_reply(
        message_, webkit_user_message_new(kCallMessage, call_text_parameters(encoded)));
  }

 private:
  const UiDispatcher& ui_;
  WebKitUserMessage* message_;
};

}  // namespace

void BridgeChannel::attach(WebKitWebView* view) {
  ui_.expect_ui_thread("attaching a page's bridge");
  view_ = view;
  signals_.connect(view, "user-message-received", G_CALLBACK(&BridgeChannel::on_user_message),
                   this);
  signals_.connect(view, "load-changed", G_CALLBACK(&BridgeChannel::on_load_changed), this);
}

void BridgeChannel::send_event(const std::string& event, const std::string& payload) {
  ui_.expect_ui_thread("sending a page an event");
  if (closed_ || !view_) return;
  webkit_web_view_send_message_to_page(
      view_, webkit_user_message_new(kEventMessage, event_text_parameters(event, payload)), nullptr,
      nullptr, nullptr);
}

void BridgeChannel::close() {
  ui_.expect_ui_thread("closing a page's bridge");
  closed_ = true;
  view_ = nullptr;
  signals_.disconnect_all();
  listeners_.clear();
}

uint64_t BridgeChannel::add_listener(const std::string& event) {
  ui_.expect_ui_thread("adding a page's listener");
  // The counter only goes up and clearing the listeners does not reset it, so an id is not reused
  // while the channel lives.
  const uint64_t id = next_listener_++;
  listeners_[event].insert(id);
  return id;
}

void BridgeChannel::remove_listener(const std::string& event, uint64_t id) {
  ui_.expect_ui_thread("removing a page's listener");
  const auto found = listeners_.find(event);
  if (found == listeners_.end()) return;
  found->second.erase(id);
  // An event whose last listener is removed is dropped, so listens_to then reports false for it.
  if (found->second.empty()) listeners_.erase(found);
}

bool BridgeChannel::listens_to(const std::string& event) const {
  ui_.expect_ui_thread("asking for a page's listeners");
  return !closed_ && listeners_.count(event) > 0;
}

gboolean BridgeChannel::on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  auto* channel = static_cast<BridgeChannel*>(self);
  const char* name = webkit_user_message_get_name(message);
  if (g_strcmp0(name, kExtensionLoadedMessage) == 0) {
    // This is recorded so that on_load_changed does not treat the page as lacking the extension.
    channel->extension_loaded_ = true;
    return TRUE;
  }
  // Left unhandled, a message is answered by the engine with an error.
  if (channel->closed_ || g_strcmp0(name, kCallMessage) != 0) return FALSE;
  channel->take_call(message);
  return TRUE;
}

void BridgeChannel::take_call(WebKitUserMessage* message) {
  std::shared_ptr<OnceReply> once;
  const bool handled = run_guarded("the bridge's message handler", [&] {
    // The engine's message is let go on the UI thread, after it has been answered.
    auto held = std::make_shared<CallReply>(ui_, message);
    UiDispatcher* ui = &ui_;
    once = std::make_shared<OnceReply>([ui, held = std::move(held)](
                                           util::Result<util::Json> answer) mutable {
      // The reply is encoded wherever the answer is given, and only the sending is posted. The
      // posted closure then holds the last copy of held, so the CallReply is let go on the UI
      // thread, as its destructor expects.
      ui->post([held = std::move(held), encoded = encode_reply(answer)] { held->give(encoded); });
    });
    // A message without a call's text is answered as a call that cannot be read.
    const auto text = call_text_of(webkit_user_message_get_parameters(message));
    on_message_(text.value_or(""), responder_of(once));
  });
  // once is still empty only if something threw before the OnceReply was made; the message is then
  // answered here with the failure.
  if (!once) {
    webkit_user_message_send_reply(
        message,
        webkit_user_message_new(
            kCallMessage, call_text_parameters(encode_reply(util::fail<util::Json>(kCallFailed)))));
    return;
  }
  // A throw after once was made is answered through it, so the call still gets a single reply.
  if (!handled) once->answer(util::fail<util::Json>(kCallFailed));
}

void BridgeChannel::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* channel = static_cast<BridgeChannel*>(self);
  // A finished load without the extension's loaded message closes the channel; setting closed_
  // keeps on_extension_missing_ from running a second time.
  if (event != WEBKIT_LOAD_FINISHED || channel->closed_ || channel->extension_loaded_) return;
  channel->closed_ = true;
  channel->on_extension_missing_();
}

}  // namespace fw::gtk
