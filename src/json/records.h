#pragma once

#include <vector>

#include "framework/json.h"
#include "framework/result.h"
#include "records/hit_types.h"
#include "records/init_info.h"
#include "records/plugin_info.h"
#include "records/settings.h"

namespace json {

// The order in which an object's members are examined, which decides the
// member named when several are wrong.
enum class MemberOrder {
  by_name,     // ascending byte order: an argument parsed by the bridge
  as_written,  // the order of the text: a file
};

// An object (any subset of the eight fields, others ignored) or an array in
// field order (at most eight elements). The error is the reader's reason.
fw::Result<records::Settings> read_settings(const fw::Json& value, MemberOrder order);

// An array of rectangles, each an object {x, y, w, h} or an array of four.
fw::Result<std::vector<records::Rect>> read_rects(const fw::Json& value);

// Records as JSON values with their members in declaration order; doubles
// stay doubles, so the writers give whole values their ".0".
fw::Json to_json(const records::Settings& settings);
fw::Json to_json(const records::InitInfo& info);
fw::Json to_json(const records::HitDebug& debug);
fw::Json to_json(const records::PluginInfo& plugin);

}  // namespace json
