#include "framework/gtk/shown_shape.h"

#include <gdk/gdkx.h>

#include <cstdio>
#include <utility>

#include "framework/gtk/rules/shape_rects.h"

namespace fw::gtk {

ShownShape::ShownShape(GtkWidget* window, std::string label)
    : window_(window), label_(std::move(label)) {
  x11_ = GDK_IS_X11_DISPLAY(gtk_widget_get_display(window_));
  if (!x11_) return;
  // GDK watches the compositing manager's selection and tells of its owner
  // coming or going.
  signals_.connect(gtk_widget_get_screen(window_), "composited-changed",
                   G_CALLBACK(&ShownShape::on_composited_changed), this);
}

void ShownShape::set_areas(std::vector<LogicalRect> areas) {
  if (areas == areas_ && shaped_) return;
  areas_ = std::move(areas);
  apply();
}

void ShownShape::apply() {
  if (!x11_) return;
  if (gdk_screen_is_composited(gtk_widget_get_screen(window_))) {
    if (shaped_) gtk_widget_shape_combine_region(window_, nullptr);
    shaped_ = false;
    return;
  }
  if (!said_) {
    said_ = true;
    std::fprintf(stderr,
                 "no compositing manager runs: the %s window shows only the boxes of what it "
                 "draws\n",
                 label_.c_str());
    std::fflush(stderr);
  }
  // Widget coordinates are the window's logical pixels.
  cairo_region_t* shown = cairo_region_create();
  for (const PixelRect& r : shape_rects(areas_)) {
    const cairo_rectangle_int_t rect{r.x, r.y, r.width, r.height};
    cairo_region_union_rectangle(shown, &rect);
  }
  gtk_widget_shape_combine_region(window_, shown);
  cairo_region_destroy(shown);
  shaped_ = true;
}

void ShownShape::on_composited_changed(GdkScreen*, gpointer self) {
  static_cast<ShownShape*>(self)->apply();
}

}  // namespace fw::gtk
