#pragma once

#include <string>

#include "util/result.h"

namespace fw::gtk {

// Starts GTK on the X11 display, its windows classed by the application's
// `identifier` (none when empty); fails, naming the display, when it cannot
// be opened.
util::Status start_display(const std::string& identifier);

}  // namespace fw::gtk
