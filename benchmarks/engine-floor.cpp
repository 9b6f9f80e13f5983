// The least a WebKitGTK desktop pet can cost: a transparent, undecorated,
// keep-above window of the pet's size showing one local page, and nothing
// else. The desktop-cost benchmark runs it beside the pet as the reference.
//
//   engine-floor WIDTH HEIGHT X Y URL [--calls]
//
// With --calls the page may call the native side as hers does: a script
// message handler "floor" answers every message with a small record, so that
// the cost of the calls her rules make can be measured apart from hers.
// The window is shown once the page has loaded, as the pet shows hers once
// her page has run, so that the start times compare. Its web processes get
// the environment hers get, so that the media paths compare, and it paints
// the way hers does.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "framework/gtk/paint_env.h"
#include "framework/gtk/web_process_env.h"

namespace {

gboolean clear(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  return FALSE;
}

// Answers as her bridge does: a string of about the size of her endpoint
// list's reply, made in the calling page's context.
void on_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
             gpointer) {
  JSCValue* value = jsc_value_new_string(jsc_value_get_context(message),
                                         R"({"ok":[{"url":"ws://127.0.0.1:8123","label":""}]})");
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
  if (event == WEBKIT_LOAD_FINISHED) gtk_widget_show(GTK_WIDGET(window));
}

}  // namespace

int main(int argc, char** argv) {
  const bool calls = argc == 7 && std::string_view(argv[6]) == "--calls";
  if (argc != 6 && !calls) {
    std::fprintf(stderr, "usage: engine-floor WIDTH HEIGHT X Y URL [--calls]\n");
    return 2;
  }
  fw::gtk::prepare_paint_environment();
  gtk_init(&argc, &argv);
  fw::gtk::prepare_web_process_environment();
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "engine-floor");
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
  gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[3]), std::atoi(argv[4]));
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)))
    gtk_widget_set_visual(window, visual);
  gtk_widget_set_app_paintable(window, TRUE);
  g_signal_connect(window, "draw", G_CALLBACK(clear), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  if (calls) {
    WebKitUserContentManager* content =
        webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "floor",
                                                                           nullptr);
    g_signal_connect(content, "script-message-with-reply-received::floor", G_CALLBACK(on_call),
                     nullptr);
  }
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  const GdkRGBA transparent{0, 0, 0, 0};
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &transparent);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), window);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[5]);

  gtk_main();
  return 0;
}
