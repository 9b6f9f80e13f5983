#pragma once

// The records the system's code shares with the JSON readers and writers,
// by their names in this namespace.
#include "records/hit_types.h"
#include "records/init_info.h"
#include "records/plugin_info.h"
#include "records/settings.h"

namespace app {

using records::HitConfig;
using records::HitDebug;
using records::InitInfo;
using records::PluginInfo;
using records::Rect;
using records::Settings;

}  // namespace app
