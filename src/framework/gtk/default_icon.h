#pragma once

#include "framework/context.h"

namespace fw::gtk {

// Makes `icon` every window's icon; an icon whose pixels do not fill its
// size is left out.
void set_default_icon(const Icon& icon);

}  // namespace fw::gtk
