#pragma once

#include "framework/context.h"

namespace fw::gtk {

// Makes `icon` every window's icon; an icon that does not decode is left
// out.
void set_default_icon(const Icon& icon);

}  // namespace fw::gtk
