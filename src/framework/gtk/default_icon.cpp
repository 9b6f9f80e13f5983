/*
 * Decodes the icon's PNG and sets it as GTK's default window icon, skipping undecodable data.
 */
#include "framework/gtk/default_icon.h"

#include <gtk/gtk.h>

#include "framework/gtk/icon_pixbuf.h"

namespace fw::gtk {

void set_default_icon(const Icon& icon) {
  if (auto pixbuf = decode_png(icon.png)) gtk_window_set_default_icon(pixbuf.get());
}

}  // namespace fw::gtk
