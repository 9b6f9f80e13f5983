#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "framework/geometry.h"

namespace fw::gtk {

// A toplevel's outer rectangle, its frame included, in physical pixels.
struct FrameRect {
  PhysicalPosition position;
  PhysicalSize size;
};

// The window's frame as the server has it; nothing while it is not mapped.
std::optional<FrameRect> mapped_frame(GtkWidget* window, int scale);

// A monitor with its geometry and work area in physical pixels.
Monitor monitor_of(GdkMonitor* monitor);

}  // namespace fw::gtk
