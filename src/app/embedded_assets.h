#pragma once

#include <span>
#include <string_view>

#include "framework/assets.h"

namespace app {

// Generated at build time from dist/.
const fw::AssetTable& embedded_assets();
// The page scripts' digests, in the order of their file names.
std::span<const std::string_view> embedded_script_digests();

}  // namespace app
