#pragma once

#include "framework/app.h"
#include "framework/invoke.h"

namespace app {

// The one entry for the pages' commands. Returns false for a name that is not
// one of the system's commands.
bool handle_invoke(fw::App& app, fw::Invocation& call);

}  // namespace app
