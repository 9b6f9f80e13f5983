#include "framework/gtk/click_through.h"

#include <utility>

#include "framework/gtk/pointer_repick.h"
#include "framework/gtk/x11_pointer_source.h"
#include "framework/gtk/x11_window_id.h"
#include "os/x11/input_shape.h"

namespace fw::gtk {

ClickThrough::ClickThrough(GtkWidget* window, std::string label)
    : window_(window),
      label_(std::move(label)),
      x11_window_(x11_window_id_of(gtk_widget_get_window(window))) {}

ClickThrough::~ClickThrough() = default;

std::optional<bool> ClickThrough::set_ignore_cursor_events(bool ignore) {
  std::lock_guard lock(mutex_);
  if (!input_shape_) return std::nullopt;
  ignore_cursor_events_ = ignore;
  return send_input_shape(false);
}

void ClickThrough::follow_shape_change() {
  if (window_) repick_after_shape_change(window_);
}

void ClickThrough::set_kept_areas(std::vector<LogicalRect> areas) {
  bool sent = false;
  {
    std::lock_guard lock(mutex_);
    if (kept_areas_ == areas) return;
    kept_areas_ = std::move(areas);
    if (window_) kept_pixels_ = shape_rects(kept_areas_, gtk_widget_get_scale_factor(window_));
    sent = send_input_shape(false);
  }
  if (sent) follow_shape_change();
}

void ClickThrough::set_shown_areas(std::vector<LogicalRect> areas) {
  if (!shown_shape_) shown_shape_ = std::make_unique<ShownShape>(window_, label_);
  shown_shape_->set_areas(std::move(areas));
}

void ClickThrough::scale_changed() {
  bool sent = false;
  {
    std::lock_guard lock(mutex_);
    if (!window_) return;
    kept_pixels_ = shape_rects(kept_areas_, gtk_widget_get_scale_factor(window_));
    sent = send_input_shape(false);
  }
  if (sent) follow_shape_change();
}

void ClickThrough::mapped() {
  bool sent = false;
  {
    std::lock_guard lock(mutex_);
    if (input_areas()) sent = send_input_shape(true);
  }
  if (sent) follow_shape_change();
}

void ClickThrough::window_destroyed() {
  shown_shape_.reset();
  std::lock_guard lock(mutex_);
  input_shape_.reset();
  window_ = nullptr;
}

std::unique_ptr<PointerSource> ClickThrough::open_pointer_source() {
  // Click-through reads the pointer and writes the shape on X11 alone.
  if (x11_window_ == 0 || !window_) return nullptr;
  auto pointer = open_x11_pointer_source(x11_window_);
  if (!pointer) return nullptr;
  std::lock_guard lock(mutex_);
  if (!input_shape_) input_shape_ = os::x11::InputShape::open(x11_window_);
  if (!input_shape_) return nullptr;
  return pointer;
}

std::optional<std::vector<PixelRect>> ClickThrough::input_areas() const {
  // Where she keeps areas, they are all that takes input, also while the
  // pointer is on them: the server finds the window under a pointer when it
  // moves, not when the shape changes after, so a whole window kept while
  // the pointer was on her would catch a click after it had left her (at
  // once, or after a warp that reports no motion, at any later time).
  // Without kept areas (none declared yet, or the page has her solid all
  // over) the whole window takes input unless it ignores the pointer.
  if (!ignore_cursor_events_ && kept_pixels_.empty()) return std::nullopt;
  return kept_pixels_;
}

bool ClickThrough::send_input_shape(bool again) {
  if (!input_shape_) return false;
  return input_shape_->set(input_areas(), again);
}

}  // namespace fw::gtk
