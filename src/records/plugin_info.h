#pragma once

#include <cstdint>
#include <string>

namespace records {

// One host endpoint, built from a descriptor in `plugins`.
struct PluginInfo {
  uint32_t pid = 0;
  std::string url{};
  std::string label{};
  bool operator==(const PluginInfo&) const = default;
};

}  // namespace records
