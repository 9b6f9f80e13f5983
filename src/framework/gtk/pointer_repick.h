#pragma once

#include <gtk/gtk.h>

namespace fw::gtk {

// Follows a change of a toplevel's input shape, so that a compositor that
// caches what the pointer is over sees the change under a pointer that
// keeps still or moves only inside the window. GNOME's compositor (mutter
// 44.2 on, through XWayland) takes an XWayland window's input shape with the
// window's next buffer, and picks the surface under the pointer again only
// once the pointer leaves the area its last pick found clear (her whole box
// after she was solid) or after a change in the layout of its windows. So
// the window redraws one pixel in the next two frames, for XWayland to send
// buffers (the second after the compositor has drawn the first: the shape
// has reached it by then), and then a 1 × 1 window off screen is shown, or
// hidden again at the next change: the compositor lays out its windows and
// picks again. Only on a change, at the cost of two frames.
void repick_after_shape_change(GtkWidget* toplevel);

}  // namespace fw::gtk
