/*
 * Reads a toplevel's frame and a monitor's rectangles from GDK, which gives them in logical units,
 * and multiplies them into physical pixels.
 */
#include "framework/gtk/screen_geometry.h"

namespace fw::gtk {

std::optional<FrameRect> mapped_frame(GtkWidget* window, int scale) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  // Without a GdkWindow, or while the widget is unmapped, there is no frame to read.
  if (!gdk_window || !gtk_widget_get_mapped(window)) return std::nullopt;
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk_window, &frame);
  // The caller's scale is used here, not the window's own: a frame 400 wide at scale 2 gives 800.
  return FrameRect{PhysicalPosition{frame.x * scale, frame.y * scale},
                   PhysicalSize{static_cast<uint32_t>(frame.width * scale),
                                static_cast<uint32_t>(frame.height * scale)}};
}

Monitor monitor_of(GdkMonitor* m) {
  GdkRectangle geometry, work;
  gdk_monitor_get_geometry(m, &geometry);
  gdk_monitor_get_workarea(m, &work);
  // Each monitor uses its own scale factor, so monitors of mixed scale each convert correctly.
  const int s = gdk_monitor_get_scale_factor(m);
  Monitor out;
  const char* model = gdk_monitor_get_model(m);
  // A monitor that reports no model gets an empty name.
  out.name = model ? model : "";
  out.position = {geometry.x * s, geometry.y * s};
  out.size = {static_cast<uint32_t>(geometry.width * s),
              static_cast<uint32_t>(geometry.height * s)};
  out.work_area_position = {work.x * s, work.y * s};
  out.work_area_size = {static_cast<uint32_t>(work.width * s),
                        static_cast<uint32_t>(work.height * s)};
  out.scale_factor = s;
  return out;
}

}  // namespace fw::gtk
