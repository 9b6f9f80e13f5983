#pragma once

#include <gdk/gdk.h>

#include <cstdint>

namespace fw::gtk {

// 0 when the window is not an X11 window. Kept apart because Xlib's macros
// (Status, None, Bool) clash with ordinary C++ names.
uint64_t x11_window_id_of(GdkWindow* window);

// Xlib is used from the UI thread and from the hit-test threads' own
// connections; it must know before its first call.
void enable_x11_threads();

}  // namespace fw::gtk
