/*
 * Sets the environment the web processes inherit, before the first one starts. Overwrite is off
 * for every value, so one already set stays. The two painting and media values are set only when
 * no GPU render node exists.
 */
#include "framework/gtk/web_process_env.h"

#include <glib.h>

#include "framework/gtk/render_node.h"

namespace fw::gtk {

void prepare_web_process_environment() {
  if (!has_render_node()) {
    g_setenv("WEBKIT_GST_DISABLE_GL_SINK", "1", FALSE);
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  }
  g_setenv("MALLOC_ARENA_MAX", "2", FALSE);
  g_setenv("MALLOC_TRIM_THRESHOLD_", "131072", FALSE);
  g_setenv("MALLOC_TOP_PAD_", "0", FALSE);
}

}  // namespace fw::gtk
