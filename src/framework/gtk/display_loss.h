#pragma once

namespace fw::gtk {

// When the X server goes away, whichever of her connections notices first
// (GDK's, or the hit test's and the idle clock's own) ends the program with
// status 1 and one line on standard error saying that the display
// connection was lost. Installed once GDK has opened its display, whose
// own handler ends it silently.
void report_display_loss();

}  // namespace fw::gtk
