#pragma once

#include <string>

namespace os {

// The system's text for an errno value, as the pages are shown it:
// "<strerror text> (os error N)".
std::string os_error_text(int error_number);

}  // namespace os
