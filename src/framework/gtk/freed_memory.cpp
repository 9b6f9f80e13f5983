/*
 * Sets MALLOC_ARENA_MAX to 2, only when not already set.
 */
#include "framework/gtk/freed_memory.h"

#include <glib.h>

namespace fw::gtk {

void limit_retained_memory() { g_setenv("MALLOC_ARENA_MAX", "2", FALSE); }

}  // namespace fw::gtk
