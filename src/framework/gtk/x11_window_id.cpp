/*
 * Reads X11 window ids from GDK windows and turns on Xlib's thread support.
 */
#include "framework/gtk/x11_window_id.h"

#include <gdk/gdkx.h>

namespace fw::gtk {

uint64_t x11_window_id_of(GdkWindow* window) {
  if (!window || !GDK_IS_X11_WINDOW(window)) return 0;
  return GDK_WINDOW_XID(window);
}

void enable_x11_threads() { XInitThreads(); }

}  // namespace fw::gtk
