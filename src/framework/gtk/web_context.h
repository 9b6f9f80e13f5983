#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include "framework/assets.h"
#include "util/result.h"

namespace fw::gtk {

struct WebContextSetup {
  WebKitWebContext* context;
  std::string extension_dir;  // where the web process extension was found
};

// The web context every window's view shares: its data kept in `data_dir`
// (nothing kept when there is none), no cookies, the program's web process
// extension, a memory cache, and the pages served from `assets`.
util::Result<WebContextSetup> create_web_context(
    const std::string& identifier, const util::Result<std::filesystem::path>& data_dir,
    const AssetTable& assets);

}  // namespace fw::gtk
