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

// An event as its message carries it: the event's name and its payload's
// JSON text, each a GVariant string.
struct EventText {
  std::string name;
  std::string payload;
};
std::optional<EventText> event_text_of(GVariant* parameters);
GVariant* event_text_parameters(std::string_view name, std::string_view payload);

}  // namespace fw
