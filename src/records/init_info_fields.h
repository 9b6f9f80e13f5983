#pragma once

#include <array>
#include <string>

#include "records/init_info.h"
#include "records/record_field.h"

namespace records {

using InitInfoField = RecordField<InitInfo, std::string, bool, double>;

// In record order, which is the order of the written object.
inline constexpr auto kInitInfoFields = std::to_array<InitInfoField>({
    {"ws_url", &InitInfo::ws_url},
    {"version", &InitInfo::version},
    {"debug", &InitInfo::debug},
    {"sprite_w", &InitInfo::sprite_w},
    {"sprite_h", &InitInfo::sprite_h},
    {"headroom", &InitInfo::headroom},
    {"bubble_max_w", &InitInfo::bubble_max_w},
    {"rendezvous_dir", &InitInfo::rendezvous_dir},
});

}  // namespace records
