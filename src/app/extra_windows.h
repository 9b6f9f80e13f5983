#pragma once

#include "framework/window.h"

namespace app {

// The two windows that exist only on demand.
fw::WindowConfig settings_window_config();
fw::WindowConfig test_window_config();

}  // namespace app
