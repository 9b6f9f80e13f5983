// Test tool: a maximized, opaque GTK window that reports the pointer input
// it receives, so that a test can tell which clicks reached the window
// beneath another. GDK_BACKEND chooses whether it runs natively on Wayland
// or on X11.
//
//   click-log TITLE
//
// Prints one line each on standard output:
//   size W H             the window's size, at each change
//   press BUTTON X Y     a button press (1 left, 3 right), window coordinates
//   motion X Y RX RY     pointer motion, window and screen coordinates (on
//                        Wayland the screen's are the window's plus its
//                        place as GTK knows it, 0 0 when maximized)
//   enter X Y RX RY      the pointer came over it (a compositor that finds
//                        it under a still pointer sends no motion)
#include <gtk/gtk.h>

#include <cstdio>

namespace {

gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer) {
  // A double click also sends 2BUTTON_PRESS after its second press; the
  // presses alone count.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  std::printf("press %u %d %d\n", event->button, static_cast<int>(event->x),
              static_cast<int>(event->y));
  std::fflush(stdout);
  return TRUE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer) {
  std::printf("motion %d %d %d %d\n", static_cast<int>(event->x), static_cast<int>(event->y),
              static_cast<int>(event->x_root), static_cast<int>(event->y_root));
  std::fflush(stdout);
  return TRUE;
}

gboolean on_enter(GtkWidget*, GdkEventCrossing* event, gpointer) {
  std::printf("enter %d %d %d %d\n", static_cast<int>(event->x), static_cast<int>(event->y),
              static_cast<int>(event->x_root), static_cast<int>(event->y_root));
  std::fflush(stdout);
  return TRUE;
}

struct Size {
  int width = 0;
  int height = 0;
};

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* last = static_cast<Size*>(data);
  if (event->width != last->width || event->height != last->height) {
    *last = {event->width, event->height};
    std::printf("size %d %d\n", last->width, last->height);
    std::fflush(stdout);
  }
  return FALSE;
}

// Asked again once mapped: mutter 48 ignores the request an X11 window
// makes before it maps.
gboolean on_map(GtkWidget* window, GdkEvent*, gpointer) {
  gtk_window_maximize(GTK_WINDOW(window));
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: click-log TITLE\n");
    return 2;
  }
  Size size;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[1]);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
  gtk_window_maximize(GTK_WINDOW(window));
  gtk_widget_add_events(window,
                        GDK_BUTTON_PRESS_MASK | GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK);
  g_signal_connect(window, "button-press-event", G_CALLBACK(on_press), nullptr);
  g_signal_connect(window, "motion-notify-event", G_CALLBACK(on_motion), nullptr);
  g_signal_connect(window, "enter-notify-event", G_CALLBACK(on_enter), nullptr);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), &size);
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
