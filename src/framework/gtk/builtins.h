#pragma once

#include <string>

#include "util/json.h"
#include "util/result.h"

namespace fw::gtk {

class GtkWindowImpl;

// The bridge's built-in operations that the pages use, acting on the calling
// window. The permission check has already admitted the call.
util::Result<util::Json> run_builtin(GtkWindowImpl& window, const std::string& operation,
                                     const util::Json& args);

}  // namespace fw::gtk
