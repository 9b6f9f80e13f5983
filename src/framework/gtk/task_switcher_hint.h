#pragma once

#include <gtk/gtk.h>

#include "framework/gtk/gobject_handles.h"

namespace fw::gtk {

// Keeps the window out of task switchers (Alt+Tab) on desktops whose
// switcher has a hint of its own beside skip-taskbar: KWin's skip-switcher
// state. Asked again at each map: GDK writes the window's state afresh when
// it maps it, and a window manager reads that only when it takes the window
// on. Does nothing for a window that is not an X11 window.
void keep_out_of_task_switchers(GtkWidget* window, SignalConnections& signals);

}  // namespace fw::gtk
