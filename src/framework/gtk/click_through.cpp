#include "framework/gtk/click_through.h"

#include <utility>

#include "framework/gtk/pointer_repick.h"
#include "framework/gtk/rules/shape_rects.h"
#include "framework/gtk/x11_pointer_source.h"
#include "framework/gtk/x11_window_id.h"

namespace fw::gtk {

ClickThrough::ClickThrough(GtkWidget* window, std::string label)
    : window_(window),
      label_(std::move(label)),
      x11_window_(x11_window_id_of(gtk_widget_get_window(window))) {}

void ClickThrough::set_ignore_cursor_events(bool ignore) {
  ignore_cursor_events_ = ignore;
  apply_input_shape();
}

void ClickThrough::set_kept_areas(std::vector<LogicalRect> areas) {
  if (kept_areas_ == areas) return;
  kept_areas_ = std::move(areas);
  if (ignore_cursor_events_) apply_input_shape();
}

void ClickThrough::set_shown_areas(std::vector<LogicalRect> areas) {
  if (!shown_shape_) shown_shape_ = std::make_unique<ShownShape>(window_, label_);
  shown_shape_->set_areas(std::move(areas));
}

void ClickThrough::mapped() {
  if (ignore_cursor_events_) apply_input_shape();
}

void ClickThrough::window_destroyed() {
  shown_shape_.reset();
  window_ = nullptr;
}

std::unique_ptr<PointerSource> ClickThrough::open_pointer_source() const {
  // Click-through reads the pointer on X11 alone.
  if (x11_window_ == 0) return nullptr;
  return open_x11_pointer_source(x11_window_);
}

void ClickThrough::apply_input_shape() {
  if (!window_) return;
  if (!ignore_cursor_events_) {
    gtk_widget_input_shape_combine_region(window_, nullptr);
    repick_after_shape_change(window_);
    return;
  }
  // Widget coordinates are the window's logical pixels, and GDK scales the
  // region to device pixels itself: the areas are rounded outwards at 1.
  cairo_region_t* kept = cairo_region_create();
  for (const PixelRect& r : shape_rects(kept_areas_, 1)) {
    const cairo_rectangle_int_t rect{r.x, r.y, r.width, r.height};
    cairo_region_union_rectangle(kept, &rect);
  }
  gtk_widget_input_shape_combine_region(window_, kept);
  cairo_region_destroy(kept);
  repick_after_shape_change(window_);
}

}  // namespace fw::gtk
