#include "framework/gtk/paint_env.h"

#include <glib.h>

#include "framework/gtk/render_node.h"

namespace fw::gtk {

void prepare_paint_environment() {
  // With a GPU the engine's frames are GL textures, which GTK draws by another
  // path; that one keeps GTK's default.
  if (!has_render_node()) g_setenv("GDK_RENDERING", "image", FALSE);
}

}  // namespace fw::gtk
