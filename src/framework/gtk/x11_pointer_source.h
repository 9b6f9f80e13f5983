#pragma once

#include <cstdint>
#include <memory>

#include "framework/pointer_source.h"

namespace fw::gtk {

// The pointer seen from the X11 window `x11_window`, on a display connection
// of its own; null when the display cannot be opened.
std::unique_ptr<PointerSource> open_x11_pointer_source(uint64_t x11_window);

}  // namespace fw::gtk
