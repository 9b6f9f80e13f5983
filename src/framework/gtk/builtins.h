#pragma once

#include <string>

#include "framework/json.h"
#include "framework/result.h"

namespace fw::gtk {

class GtkWindowImpl;

// The bridge's built-in operations that the pages use, acting on the calling
// window. The permission check has already admitted the call.
Result<Json> run_builtin(GtkWindowImpl& window, const std::string& operation, const Json& args);

}  // namespace fw::gtk
