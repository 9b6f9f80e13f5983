/*
 * Puts a bounding shape made of the drawn areas on an X11 window while its screen is not
 * composited, and takes the shape off while it is. Both happen in apply, which runs on each new
 * set of areas and on each composited-changed signal. A one-shot timer writes a single warning to
 * stderr if the screen is still uncomposited after a grace period.
 */
#include "framework/gtk/shown_shape.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <cstdio>
#include <utility>

#include "framework/gtk/rules/shape_rects.h"

namespace fw::gtk {

namespace {

// The delay after which on_still_uncomposited checks the screen again before warning.
constexpr guint kUncompositedGraceSeconds = 3;

}  // namespace

ShownShape::ShownShape(GtkWidget* window, std::string label)
    : window_(window), label_(std::move(label)) {
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  // Decided once, when the object is built: for a window that is not X11, apply does nothing and
  // no signal is connected.
  x11_ = gdk_window && GDK_IS_X11_WINDOW(gdk_window);
  if (!x11_) return;
  // GDK watches the compositing manager's selection and tells of its owner
  // coming or going.
  signals_.connect(gtk_widget_get_screen(window_), "composited-changed",
                   G_CALLBACK(&ShownShape::on_composited_changed), this);
}

void ShownShape::set_areas(std::vector<LogicalRect> areas) {
  // Equal areas skip apply only while the shape is set; otherwise apply runs and reads the
  // compositing state again.
  if (areas == areas_ && shaped_) return;
  areas_ = std::move(areas);
  apply();
}

// Set on the X window itself, not through GDK: a GDK window with a shape of
// its own is no longer painted on an X server without a compositing manager.
void ShownShape::apply() {
  if (!x11_) return;
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
  const ::Window xid = GDK_WINDOW_XID(gdk_window);
  if (gdk_screen_is_composited(gtk_widget_get_screen(window_))) {
    // A None mask with ShapeSet removes the bounding shape; this is sent only when one was set.
    if (!shaped_) return;
    XShapeCombineMask(display, xid, ShapeBounding, 0, 0, None, ShapeSet);
    shaped_ = false;
    return;
  }
  // At most one timer is pending at a time, and none is armed after the warning has been given.
  if (!said_ && saying_ == 0)
    saying_ =
        g_timeout_add_seconds(kUncompositedGraceSeconds, &ShownShape::on_still_uncomposited, this);
  std::vector<XRectangle> rects;
  // The window's own scale factor turns the logical areas into device pixels.
  for (const PixelRect& r : shape_rects(areas_, gtk_widget_get_scale_factor(window_))) {
    // shape_rects keeps every edge within the 16-bit range, so these narrowing casts keep their
    // values.
    rects.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                     static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
  }
  // An empty list sets an empty region, so none of the window shows.
  XShapeCombineRectangles(display, xid, ShapeBounding, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, Unsorted);
  shaped_ = true;
}

ShownShape::~ShownShape() {
  // Removes a pending timer so that it cannot fire on a destroyed object.
  if (saying_ != 0) g_source_remove(saying_);
}

gboolean ShownShape::on_still_uncomposited(gpointer self) {
  auto* shape = static_cast<ShownShape*>(self);
  // Cleared first: returning G_SOURCE_REMOVE ends this source, and a later apply may arm a new
  // one.
  shape->saying_ = 0;
  // If compositing has started meanwhile, said_ stays false, so a later uncomposited apply arms
  // the timer again.
  if (shape->said_ || gdk_screen_is_composited(gtk_widget_get_screen(shape->window_)))
    return G_SOURCE_REMOVE;
  shape->said_ = true;
  std::fprintf(stderr,
               "no compositing manager runs: the %s window shows only the boxes of what it "
               "draws\n",
               shape->label_.c_str());
  std::fflush(stderr);
  return G_SOURCE_REMOVE;
}

void ShownShape::on_composited_changed(GdkScreen*, gpointer self) {
  static_cast<ShownShape*>(self)->apply();
}

}  // namespace fw::gtk
