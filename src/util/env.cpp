/*
 * Reads environment variables; env_text also requires the value to be valid UTF-8.
 */
#include "util/env.h"

#include <cstdlib>

#include "util/utf8.h"

namespace util {

std::optional<std::string> env_value(std::string_view name) {
  // getenv needs a null-terminated name, so the view is copied first.
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> env_text(std::string_view name) {
  auto value = env_value(name);
  if (!value || !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

}  // namespace util
