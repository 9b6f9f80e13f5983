#include "framework/gtk/task_switcher_hint.h"

#include <gdk/gdkx.h>

namespace fw::gtk {

namespace {

// From the EWMH: the action of a _NET_WM_STATE request, and its source.
constexpr long kStateAdd = 1;
constexpr long kSourceApplication = 1;

gboolean ask_skip_switcher(GtkWidget* widget, GdkEvent*, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !GDK_IS_X11_WINDOW(window)) return FALSE;
  GdkDisplay* display = gdk_window_get_display(window);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  // A mapped window's state belongs to the window manager: changes are
  // asked of it on the root window, not written.
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = GDK_WINDOW_XID(window);
  request.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
  request.xclient.format = 32;
  request.xclient.data.l[0] = kStateAdd;
  request.xclient.data.l[1] = static_cast<long>(
      gdk_x11_get_xatom_by_name_for_display(display, "_KDE_NET_WM_STATE_SKIP_SWITCHER"));
  request.xclient.data.l[3] = kSourceApplication;
  XSendEvent(xdisplay, GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_window_get_screen(window))),
             False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  return FALSE;
}

}  // namespace

void keep_out_of_task_switchers(GtkWidget* window, SignalConnections& signals) {
  signals.connect(window, "map-event", G_CALLBACK(&ask_skip_switcher), nullptr);
}

}  // namespace fw::gtk
