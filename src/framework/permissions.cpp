/*
 * Holds allow entries per operation and answers whether a window label and origin match one of
 * them. An operation with no entry admits nothing.
 */
#include "framework/permissions.h"

#include <algorithm>

namespace fw {

void PermissionTable::allow(const std::string& operation, PermissionEntry entry) {
  // Entries accumulate: allowing the same operation again adds another entry, and admits passes
  // when any single entry matches both label and origin.
  entries_[operation].push_back(std::move(entry));
}

bool PermissionTable::admits(std::string_view operation, std::string_view window_label,
                             Origin origin) const {
  const auto found = entries_.find(operation);
  if (found == entries_.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(), [&](const PermissionEntry& e) {
    return e.origin == origin &&
           std::find(e.windows.begin(), e.windows.end(), window_label) != e.windows.end();
  });
}

std::vector<std::string> PermissionTable::operations() const {
  std::vector<std::string> names;
  for (const auto& [name, _] : entries_) names.push_back(name);
  return names;
}

std::string acl_refusal(std::string_view operation) {
  return "Command " + std::string(operation) + " not allowed by ACL";
}

}  // namespace fw
