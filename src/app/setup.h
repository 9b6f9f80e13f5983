#pragma once

#include "framework/app.h"
#include "framework/result.h"

namespace app {

// The setup hook: runs once on the UI thread after the hidden pet window exists.
fw::Status setup(fw::App& app);

}  // namespace app
