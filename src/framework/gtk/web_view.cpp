/*
 * Builds the application's web views. A view is made with autoplay allowed by its website policies
 * and put under the page guard. It then gets its media and console settings. When transparent, it
 * gets a clear background and a draw handler that wipes the widget before GTK paints it.
 */
#include "framework/gtk/web_view.h"

#include "framework/gtk/page_guard.h"

namespace fw::gtk {

namespace {

// Clears the whole surface with the CLEAR operator. The save and restore keep that operator from
// reaching later drawing. Returning FALSE lets the default handler paint the view afterwards.
gboolean on_draw_clear(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

}  // namespace

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                               const WebViewOptions& options, SignalConnections& signals) {
  // The policies are handed over as a construct property. The GObjectRef drops this function's
  // reference when it returns.
  const GObjectRef<WebKitWebsitePolicies> policies(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, "website-policies",
                                            policies.get(), nullptr));
  attach_page_guard(view, options.page_url, signals);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options.console_to_stdout);
  if (options.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
    // The web view paints through a window of its own.
    clear_before_paint(GTK_WIDGET(view), signals);
  }
  return view;
}

void clear_before_paint(GtkWidget* widget, SignalConnections& signals) {
  signals.connect(widget, "draw", G_CALLBACK(&on_draw_clear), nullptr);
}

}  // namespace fw::gtk
