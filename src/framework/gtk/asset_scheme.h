#pragma once

#include <webkit2/webkit2.h>

#include "framework/assets.h"

namespace fw::gtk {

// Serves the app pages from the embedded table on the app's own URI scheme.
void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets);

}  // namespace fw::gtk
