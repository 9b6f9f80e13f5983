#pragma once

#include <gtk/gtk.h>

#include "framework/gtk/gobject_handles.h"

namespace fw::gtk {

// Tells compositing managers that the window draws its whole look itself:
// no frame extents to shadow (picom's usual rules leave a window with
// _GTK_FRAME_EXTENTS unshadowed) and full opacity of its own, which their
// dimming of unfocused windows gives way to. Written again at each map, as
// GDK rewrites a window's frame extents when it lays it out. Does nothing
// for a window that is not an X11 window.
void keep_own_look_under_compositors(GtkWidget* window, SignalConnections& signals);

}  // namespace fw::gtk
