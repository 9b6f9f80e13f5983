// Test tool: loads each address in turn into one web view whose web
// processes load the program's web-process extension serving ORIGIN, and
// prints for each what its page sees: the type of the page's call object in
// its main frame, then what a frame inside reported, when the page waits for
// one (it sets globalThis.__framed to a promise of that report).
//
//   bridge-probe ORIGIN URL...
//
// Prints "URL TYPE REPORT" a line per address; exits 0 once all are done.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char kLook[] =
    "const own = typeof globalThis.__vrekBridge;"
    "const framed = globalThis.__framed ? await globalThis.__framed : '-';"
    "return own + ' ' + framed;";

struct Probe {
  WebKitWebView* view = nullptr;
  std::vector<std::string> urls;
  size_t next = 0;
};

void load_next(Probe& probe) {
  if (probe.next == probe.urls.size()) {
    gtk_main_quit();
    return;
  }
  webkit_web_view_load_uri(probe.view, probe.urls[probe.next].c_str());
}

void on_looked(GObject* view, GAsyncResult* result, gpointer data) {
  auto& probe = *static_cast<Probe*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    char* text = jsc_value_to_string(value);
    std::printf("%s %s\n", probe.urls[probe.next].c_str(), text);
    g_free(text);
    g_object_unref(value);
  } else {
    std::printf("%s error %s\n", probe.urls[probe.next].c_str(), error->message);
    g_error_free(error);
  }
  std::fflush(stdout);
  ++probe.next;
  load_next(probe);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer probe) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kLook, -1, nullptr, nullptr, nullptr,
                                                 nullptr, on_looked, probe);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bridge-probe ORIGIN URL...\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_web_extensions_directory(context, VREK_WEB_EXTENSION_BUILD_DIR);
  webkit_web_context_set_web_extensions_initialization_user_data(context,
                                                                 g_variant_new_string(argv[1]));
  Probe probe;
  probe.urls.assign(argv + 2, argv + argc);
  GtkWidget* window = gtk_offscreen_window_new();
  probe.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  g_signal_connect(probe.view, "load-changed", G_CALLBACK(on_load_changed), &probe);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(probe.view));
  gtk_widget_show_all(window);
  load_next(probe);
  gtk_main();
  return 0;
}
