#pragma once

#include <span>
#include <string_view>

#include "framework/context.h"

namespace app {

// The application manifest, built from constants. Fails only when the version
// text does not parse.
util::Result<fw::Context> build_context(const fw::AssetTable& assets,
                                        std::span<const std::string_view> script_digests);

fw::WindowConfig pet_window_config();
fw::PermissionTable window_permissions();

}  // namespace app
