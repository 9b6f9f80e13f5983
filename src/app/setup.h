#pragma once

#include "app/cells.h"
#include "framework/app.h"
#include "util/result.h"

namespace app {

// The setup hook: runs once on the UI thread after the hidden pet window exists.
util::Status setup(fw::App& app);

// The same on the given cells (tests use cells of their own).
util::Status setup_with(fw::App& app, Cells& cells);

}  // namespace app
