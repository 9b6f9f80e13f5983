// The least a WebKitGTK desktop pet can cost: a transparent, undecorated,
// keep-above window of the pet's size showing one local page, and nothing
// else. The desktop-cost benchmark runs it beside the pet as the reference.
//
//   engine-floor WIDTH HEIGHT X Y URL [--calls]
//
// With --calls the page may call the native side as hers does, through her
// web-process extension serving the page's folder: every call message is
// answered with a small record, so that the cost of the calls her rules make
// can be measured apart from hers.
// The window is shown once the page has loaded, as the pet shows hers once
// her page has run, so that the start times compare. Its web processes get
// the environment hers get, so that the media paths compare, and it paints
// the way hers does.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/bridge_carrier.h"
#include "framework/glib/call_text.h"
#include "framework/gtk/paint_env.h"
#include "framework/gtk/web_process_env.h"

namespace {

gboolean clear(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  return FALSE;
}

// Answers as her bridge does: a reply of about the size of her endpoint
// list's, carried as her replies are.
gboolean on_message(WebKitWebView*, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), fw::kCallMessage) != 0) return FALSE;
  webkit_user_message_send_reply(
      message, webkit_user_message_new(
                   fw::kCallMessage, fw::call_text_parameters(
                                         R"({"ok":[{"url":"ws://127.0.0.1:8123","label":""}]})")));
  return TRUE;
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

  if (calls) {
    // Her extension serves the folder of the page alone.
    const std::string_view url(argv[5]);
    const std::string folder(url.substr(0, url.rfind('/') + 1));
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_web_extensions_directory(context, VREK_WEB_EXTENSION_BUILD_DIR);
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new_string(folder.c_str()));
  }
  GtkWidget* view = webkit_web_view_new();
  if (calls) g_signal_connect(view, "user-message-received", G_CALLBACK(on_message), nullptr);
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
