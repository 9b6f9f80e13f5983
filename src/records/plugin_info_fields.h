#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/plugin_info.h"
#include "records/record_field.h"

namespace records {

using PluginInfoField = RecordField<PluginInfo, uint32_t, std::string>;

// In record order, which is the order of the written object.
inline constexpr auto kPluginInfoFields = std::to_array<PluginInfoField>({
    {"pid", &PluginInfo::pid},
    {"url", &PluginInfo::url},
    {"label", &PluginInfo::label},
});

}  // namespace records
