#pragma once

#include <string>

#include "util/result.h"

namespace os {

// Hands the address to the desktop's default handler for its scheme on a
// short-lived thread of its own and returns at once; the handler's outcome
// is not reported. Fails only when the thread cannot be started.
util::Status open_in_default_browser(std::string url);

}  // namespace os
