// The program's web-process extension: it carries her pages' calls to the
// program, and the program's events to her pages, as user messages, so that
// no script value is made in the program.
#include <webkit2/webkit-web-extension.h>

#include "framework/bridge_carrier.h"
#include "web_extension/page_call.h"
#include "web_extension/page_event.h"

namespace {

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), fw::kEventMessage) != 0) return FALSE;
  web_extension::deliver_event(page, message);
  return TRUE;
}

// Takes the page's events, and tells the view that its pages can call,
// before anything loads in it.
void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(&on_page_message), nullptr);
  webkit_web_page_send_message_to_view(
      page, webkit_user_message_new(fw::kExtensionLoadedMessage, nullptr), nullptr, nullptr,
      nullptr);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer data) {
  const auto& served = *static_cast<const web_extension::ServedPages*>(data);
  web_extension::offer_page_call(served, world, page, frame);
  web_extension::note_document(served, world, page, frame);
}

}  // namespace

// The program passes her origin; without it no page is served.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* user_data) {
  auto* data = const_cast<GVariant*>(user_data);
  const char* origin = data && g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)
                           ? g_variant_get_string(data, nullptr)
                           : "";
  // The web process's one served set, for as long as the process lives.
  auto* served = new web_extension::ServedPages{extension, origin};
  g_signal_connect(extension, "page-created", G_CALLBACK(&on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(&on_window_object_cleared), served);
}
