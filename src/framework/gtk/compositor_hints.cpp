/*
 * Marks an X11 toplevel as drawing its own look by writing zero _GTK_FRAME_EXTENTS and full
 * _NET_WM_WINDOW_OPACITY onto it, once at realize and again at every map-event, through handlers
 * tied to the caller's SignalConnections.
 */
#include "framework/gtk/compositor_hints.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace fw::gtk {

namespace {

// The EWMH's fully opaque window.
constexpr unsigned long kOpaque = 0xffffffffUL;

void write_hints(GdkWindow* window) {
  // A null or non-X11 GdkWindow is left alone, so the handlers do nothing on other backends.
  if (!window || !GDK_IS_X11_WINDOW(window)) return;
  GdkDisplay* display = gdk_window_get_display(window);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const ::Window xid = GDK_WINDOW_XID(window);
  // Xlib takes 32-bit properties as arrays of long.
  const long extents[4] = {0, 0, 0, 0};
  // PropModeReplace overwrites whatever extents GDK last wrote with four zeros.
  XChangeProperty(xdisplay, xid,
                  gdk_x11_get_xatom_by_name_for_display(display, "_GTK_FRAME_EXTENTS"), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
  const unsigned long opacity = kOpaque;
  XChangeProperty(
      xdisplay, xid, gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_WINDOW_OPACITY"),
      XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&opacity), 1);
}

void on_realize(GtkWidget* widget, gpointer) { write_hints(gtk_widget_get_window(widget)); }

gboolean on_map(GtkWidget* widget, GdkEvent*, gpointer) {
  write_hints(gtk_widget_get_window(widget));
  // FALSE lets other map-event handlers still run.
  return FALSE;
}

}  // namespace

void keep_own_look_under_compositors(GtkWidget* window, SignalConnections& signals) {
  signals.connect(window, "realize", G_CALLBACK(&on_realize), nullptr);
  signals.connect(window, "map-event", G_CALLBACK(&on_map), nullptr);
}

}  // namespace fw::gtk
