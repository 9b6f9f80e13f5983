#include "web_extension/page_call.h"

#include <memory>
#include <optional>

#include "framework/bridge_carrier.h"
#include "framework/glib/call_text.h"
#include "web_extension/serves_page.h"

namespace web_extension {

namespace {

// The page a document's call function sends through. The page is looked up
// by id at each call: the function can outlive it.
struct CallTarget {
  WebKitWebExtension* extension;
  guint64 page_id;
};

// One call's text, for the promise's executor, which runs before
// jsc_value_new_promise returns.
struct CallStart {
  const CallTarget& target;
  const char* text;
};

// The page's promise of one call, held until the reply settles it. The
// values keep their script context, so a reply that comes after the
// document has gone settles a promise nobody waits for, and nothing else.
struct PendingCall {
  JSCValue* resolve;
  JSCValue* reject;
  ~PendingCall() {
    g_object_unref(resolve);
    g_object_unref(reject);
  }
};

void settle(JSCValue* function, const char* text) {
  JSCValue* result = text ? jsc_value_function_call(function, G_TYPE_STRING, text, G_TYPE_NONE)
                          : jsc_value_function_call(function, G_TYPE_NONE);
  if (result) g_object_unref(result);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (!reply) {
    settle(call->reject, error ? error->message : "the call was not answered");
    if (error) g_error_free(error);
    return;
  }
  // A reply that is not the bridge's resolves with nothing, which the page
  // takes as an invalid reply.
  const std::optional<std::string> text =
      fw::call_text_of(webkit_user_message_get_parameters(reply));
  settle(call->resolve, text ? text->c_str() : nullptr);
  g_object_unref(reply);
}

void start_call(JSCValue* resolve, JSCValue* reject, gpointer data) {
  const auto& start = *static_cast<const CallStart*>(data);
  WebKitWebPage* page = webkit_web_extension_get_page(start.target.extension, start.target.page_id);
  if (!page) {
    settle(reject, "the page has gone");
    return;
  }
  auto* call = new PendingCall{JSC_VALUE(g_object_ref(resolve)), JSC_VALUE(g_object_ref(reject))};
  WebKitUserMessage* message =
      webkit_user_message_new(fw::kCallMessage, fw::call_text_parameters(start.text));
  webkit_web_page_send_message_to_view(page, message, nullptr, &on_reply, call);
}

// The page's call(text): a promise of the reply's text.
JSCValue* on_call(const char* text, gpointer data) {
  const CallStart start{*static_cast<const CallTarget*>(data), text ? text : ""};
  return jsc_value_new_promise(jsc_context_get_current(), &start_call,
                               const_cast<CallStart*>(&start));
}

}  // namespace

void offer_page_call(const ServedPages& served, WebKitScriptWorld* world, WebKitWebPage* page,
                     WebKitFrame* frame) {
  const char* uri = webkit_frame_get_uri(frame);
  if (!serves_page(uri ? uri : "", served.origin)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  auto* target = new CallTarget{served.extension, webkit_web_page_get_id(page)};
  JSCValue* call = jsc_value_new_function(
      context, "call", G_CALLBACK(&on_call), target,
      [](gpointer data) { delete static_cast<CallTarget*>(data); }, JSC_TYPE_VALUE, 1,
      G_TYPE_STRING);
  JSCValue* bridge = jsc_value_new_object(context, nullptr, nullptr);
  // Neither the function nor the object can be replaced by the page's scripts.
  jsc_value_object_define_property_data(bridge, "call", JSC_VALUE_PROPERTY_ENUMERABLE, call);
  JSCValue* global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, fw::kPageBridgeObject,
                                        static_cast<JSCValuePropertyFlags>(0), bridge);
  g_object_unref(global);
  g_object_unref(bridge);
  g_object_unref(call);
  g_object_unref(context);
}

}  // namespace web_extension
