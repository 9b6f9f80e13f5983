#include "framework/gtk/display_start.h"

#include <gtk/gtk.h>

#include "framework/gtk/display_loss.h"
#include "framework/gtk/paint_env.h"
#include "framework/gtk/x11_window_id.h"
#include "util/env.h"

namespace fw::gtk {

util::Status start_display(const std::string& identifier) {
  enable_x11_threads();
  // The windows' class (WM_CLASS, and the app id elsewhere) is the
  // application's identifier, the name of its desktop entry: docks and
  // switchers then show that entry's icon and name for her windows. The name
  // is set before GTK starts, which takes it then; GTK's start sets the class
  // from it, capitalised, so the class is set after.
  if (!identifier.empty()) g_set_prgname(identifier.c_str());
  prepare_paint_environment();
  // Her click-through, placement and stacking are X11's: in a Wayland
  // session, where GTK would try Wayland first, she runs through XWayland.
  // A backend the user chose still wins.
  if (!util::env_value("GDK_BACKEND")) gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    const auto name = util::env_value("DISPLAY");
    if (!name || name->empty()) return util::fail("failed to open the display: DISPLAY is not set");
    return util::fail("failed to open the display \"" + *name + "\"");
  }
  report_display_loss();
  if (!identifier.empty()) gdk_set_program_class(identifier.c_str());
  return util::ok_status();
}

}  // namespace fw::gtk
