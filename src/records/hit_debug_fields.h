#pragma once

#include <array>
#include <cstdint>

#include "records/hit_types.h"
#include "records/record_field.h"

namespace records {

using HitDebugField = RecordField<HitDebug, double, int32_t, uint64_t, bool>;

// In record order, which is the order of the written object.
inline constexpr auto kHitDebugFields = std::to_array<HitDebugField>({
    {"cursor_x", &HitDebug::cursor_x},
    {"cursor_y", &HitDebug::cursor_y},
    {"origin_x", &HitDebug::origin_x},
    {"origin_y", &HitDebug::origin_y},
    {"scale", &HitDebug::scale},
    {"rects", &HitDebug::rects},
    {"force", &HitDebug::force},
    {"inside", &HitDebug::inside},
    {"want", &HitDebug::want},
    {"applied", &HitDebug::applied},
    {"ticks", &HitDebug::ticks},
});

}  // namespace records
