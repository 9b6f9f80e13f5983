#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The JSON text a call or reply message carries: its parameters as one
// GVariant string. Anything else is not a message of the bridge.
std::optional<std::string> call_text_of(GVariant* parameters);

// The parameters carrying `text`, floating. A GVariant string is UTF-8
// without NULs, so other bytes are replaced rather than refused.
GVariant* call_text_parameters(std::string_view text);

}  // namespace fw
