#include "framework/gtk/bridge_channel.h"

#include <memory>
#include <string>
#include <utility>

#include "framework/bridge_protocol.h"
#include "framework/gtk/callback_guard.h"
#include "framework/gtk/rules/once_reply.h"

namespace fw::gtk {

namespace {

// The engine's reply to one script message with the page's script context,
// both held until the answer has been given (UI thread only).
class ScriptReply {
 public:
  ScriptReply(const UiDispatcher& ui, WebKitScriptMessageReply* reply, JSCContext* context)
      : ui_(ui),
        reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~ScriptReply() {
    ui_.expect_ui_thread("letting go of a page's reply");
    webkit_script_message_reply_unref(reply_);
  }
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;

  void give(const std::string& encoded) {
    ui_.expect_ui_thread("answering a page's call");
    const GObjectRef<JSCValue> value(jsc_value_new_string(context_.get(), encoded.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  const UiDispatcher& ui_;
  WebKitScriptMessageReply* reply_;
  GObjectRef<JSCContext> context_;
};

}  // namespace

void BridgeChannel::attach(WebKitUserContentManager* content) {
  ui_.expect_ui_thread("attaching a page's bridge");
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, kMessageHandlerName, nullptr);
  signals_.connect(
      content, (std::string("script-message-with-reply-received::") + kMessageHandlerName).c_str(),
      G_CALLBACK(&BridgeChannel::on_script_message), this);
}

void BridgeChannel::close() {
  ui_.expect_ui_thread("closing a page's bridge");
  closed_ = true;
  signals_.disconnect_all();
  listeners_.clear();
}

uint64_t BridgeChannel::add_listener(const std::string& event) {
  ui_.expect_ui_thread("adding a page's listener");
  const uint64_t id = next_listener_++;
  listeners_[event].insert(id);
  return id;
}

void BridgeChannel::remove_listener(const std::string& event, uint64_t id) {
  ui_.expect_ui_thread("removing a page's listener");
  const auto found = listeners_.find(event);
  if (found == listeners_.end()) return;
  found->second.erase(id);
  if (found->second.empty()) listeners_.erase(found);
}

bool BridgeChannel::listens_to(const std::string& event) const {
  ui_.expect_ui_thread("asking for a page's listeners");
  return !closed_ && listeners_.count(event) > 0;
}

gboolean BridgeChannel::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                          WebKitScriptMessageReply* reply, gpointer self) {
  auto* channel = static_cast<BridgeChannel*>(self);
  if (channel->closed_) return FALSE;
  std::shared_ptr<OnceReply> once;
  const bool handled = run_guarded("the bridge's message handler", [&] {
    char* text = jsc_value_to_string(value);
    const std::string message = text ? text : "";
    g_free(text);
    // The engine's reply is let go on the UI thread, after it has been given.
    auto held = std::make_shared<ScriptReply>(channel->ui_, reply, jsc_value_get_context(value));
    UiDispatcher* ui = &channel->ui_;
    once = std::make_shared<OnceReply>([ui, held = std::move(held)](
                                           util::Result<util::Json> answer) mutable {
      ui->post([held = std::move(held), encoded = encode_reply(answer)] { held->give(encoded); });
    });
    channel->on_message_(message, responder_of(once));
  });
  // Without a reply of ours the engine answers the page itself.
  if (!once) return FALSE;
  if (!handled) once->answer(util::fail<util::Json>(kCallFailed));
  return TRUE;
}

}  // namespace fw::gtk
