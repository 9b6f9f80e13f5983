/*
 * Packs bridge JSON text into GVariant message parameters and reads it back. Calls and replies
 * travel as one string, and events as a pair of strings for the name and the payload.
 */
#include "framework/glib/call_text.h"

namespace fw {

namespace {

GVariant* valid_string(std::string_view text) {
  // The text is copied so that it has a terminating NUL for the C calls.
  const std::string owned(text);
  const auto length = static_cast<gssize>(owned.size());
  // A NUL inside fails the check too, and is replaced like invalid bytes.
  if (g_utf8_validate(owned.c_str(), length, nullptr)) return g_variant_new_string(owned.c_str());
  // The repaired copy is handed to the variant, which frees it.
  return g_variant_new_take_string(g_utf8_make_valid(owned.c_str(), length));
}

}  // namespace

std::optional<std::string> call_text_of(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) return std::nullopt;
  gsize length = 0;
  const char* text = g_variant_get_string(parameters, &length);
  return std::string(text, length);
}

GVariant* call_text_parameters(std::string_view text) { return valid_string(text); }

std::optional<EventText> event_text_of(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ss)"))) return std::nullopt;
  const char* name = nullptr;
  const char* payload = nullptr;
  // The &s format borrows the strings from the variant; EventText copies them before the caller
  // can drop the variant.
  g_variant_get(parameters, "(&s&s)", &name, &payload);
  return EventText{name, payload};
}

GVariant* event_text_parameters(std::string_view name, std::string_view payload) {
  GVariant* fields[] = {valid_string(name), valid_string(payload)};
  return g_variant_new_tuple(fields, 2);
}

}  // namespace fw
