#include "framework/gtk/icon_pixbuf.h"

namespace fw::gtk {

GObjectRef<GdkPixbuf> decode_png(std::span<const uint8_t> png) {
  // Only the PNG loader: the bytes are never taken for another format.
  GObjectRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return GObjectRef<GdkPixbuf>();
  // A write that fails closes the loader itself.
  if (!gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr))
    return GObjectRef<GdkPixbuf>();
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  return GObjectRef<GdkPixbuf>(pixbuf ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr);
}

}  // namespace fw::gtk
