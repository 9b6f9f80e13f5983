/*
 * Keeps one script context per page for events: note_document sets, replaces or drops it as each
 * main-frame document arrives, and deliver_event reads it to call the page's dispatch method.
 * Events reach a document only after note_document has seen it, and never a document of another
 * origin.
 */
#include "web_extension/page_event.h"

#include "framework/bridge_carrier.h"
#include "framework/glib/call_text.h"
#include "web_extension/serves_page.h"

namespace web_extension {

namespace {

// Setting data again under this key drops the earlier context and releases it through its destroy
// function.
constexpr char kEventContext[] = "vrek-event-context";

}  // namespace

void note_document(const ServedPages& served, WebKitScriptWorld* world, WebKitWebPage* page,
                   WebKitFrame* frame) {
  if (!webkit_frame_is_main_frame(frame)) return;
  const char* uri = webkit_frame_get_uri(frame);
  if (!serves_page(uri ? uri : "", served.origin)) {
    // Removing the context here is what stops events once the main frame leaves her origin.
    g_object_set_data(G_OBJECT(page), kEventContext, nullptr);
    return;
  }
  g_object_set_data_full(G_OBJECT(page), kEventContext,
                         webkit_frame_get_js_context_for_script_world(frame, world),
                         g_object_unref);
}

void deliver_event(WebKitWebPage* page, WebKitUserMessage* message) {
  const auto event = fw::event_text_of(webkit_user_message_get_parameters(message));
  auto* context = static_cast<JSCContext*>(g_object_get_data(G_OBJECT(page), kEventContext));
  if (!event || !context) return;
  JSCValue* events = jsc_context_get_value(context, fw::kPageEventsObject);
  if (jsc_value_is_object(events)) {
    if (JSCValue* payload = jsc_value_new_from_json(context, event->payload.c_str())) {
      JSCValue* result =
          jsc_value_object_invoke_method(events, fw::kPageEventsDispatch, G_TYPE_STRING,
                                         event->name.c_str(), JSC_TYPE_VALUE, payload, G_TYPE_NONE);
      if (result) g_object_unref(result);
      g_object_unref(payload);
    }
  }
  // The page's own errors stay the page's: its listeners report their own.
  jsc_context_clear_exception(context);
  g_object_unref(events);
}

}  // namespace web_extension
