#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>

#include "framework/gtk/gobject_handles.h"

namespace fw::gtk {

// The pixels of a PNG file's bytes; null when they are not a whole PNG.
GObjectRef<GdkPixbuf> decode_png(std::span<const uint8_t> png);

}  // namespace fw::gtk
