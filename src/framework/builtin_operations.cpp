/*
 * Looks up a "plugin:<module>|<name>" command in the built-in table by a linear scan, splitting
 * the name at its first bar.
 */
#include "framework/builtin_operations.h"

#include "framework/bridge_protocol.h"

namespace fw {

std::optional<BuiltinOperation> find_builtin(std::string_view full_name) {
  if (!full_name.starts_with(kBuiltinPrefix)) return std::nullopt;
  full_name.remove_prefix(kBuiltinPrefix.size());
  // A second bar stays in the name, so that name matches no entry.
  const size_t bar = full_name.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  const std::string_view module = full_name.substr(0, bar);
  const std::string_view name = full_name.substr(bar + 1);
  for (const BuiltinOperation& op : kBuiltinOperations)
    if (op.module == module && op.name == name) return op;
  return std::nullopt;
}

}  // namespace fw
