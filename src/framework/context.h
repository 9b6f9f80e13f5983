#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets.h"
#include "framework/permissions.h"
#include "framework/window.h"
#include "util/result.h"

namespace fw {

struct SemVer {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  static util::Result<SemVer> parse(std::string_view text);
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// An image as the bytes of its PNG file, which the backend decodes.
struct Icon {
  std::span<const uint8_t> png;
};

// Everything the framework is configured with; built once, then read-only.
// The identity fields (name, version, package, digests, policy) are the
// application's declared record: the backend serves without them, but a
// version that does not parse fails the context, and the tests read them.
struct Context {
  std::string product_name;
  std::string version_text;
  SemVer version;
  std::string identifier;
  PackageInfo package;
  std::vector<WindowConfig> windows;  // created at start
  PermissionTable permissions;
  const AssetTable* assets = nullptr;
  std::vector<std::string> script_digests;
  Icon default_icon;
  std::optional<std::string> content_security_policy;
  // Debug mode: the web views' console messages go to standard output.
  bool debug = false;
};

}  // namespace fw
