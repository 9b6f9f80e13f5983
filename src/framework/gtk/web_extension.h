#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "util/result.h"

namespace fw::gtk {

// Has the context's web processes load the program's extension, which
// carries the pages' calls, from the first folder that holds it. Answers
// that folder; fails, naming the folders looked in, when none does.
util::Result<std::string> use_web_extension(WebKitWebContext* context);

}  // namespace fw::gtk
