#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class Origin { local, remote };

// One allow entry for one built-in operation.
struct PermissionEntry {
  std::vector<std::string> windows;  // labels, compared exactly
  Origin origin = Origin::local;
};

// Which windows may call which built-in bridge operation. Operations are
// named as the pages send them ("plugin:window|set_position").
class PermissionTable {
 public:
  void allow(const std::string& operation, PermissionEntry entry);
  bool admits(std::string_view operation, std::string_view window_label, Origin origin) const;
  size_t operation_count() const { return entries_.size(); }
  std::vector<std::string> operations() const;

 private:
  std::map<std::string, std::vector<PermissionEntry>, std::less<>> entries_;
};

std::string acl_refusal(std::string_view operation);

}  // namespace fw
