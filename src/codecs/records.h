#pragma once

#include <vector>

#include "records/hit_types.h"
#include "records/init_info.h"
#include "records/plugin_info.h"
#include "records/settings.h"
#include "util/json.h"
#include "util/result.h"

namespace codecs {

// The order in which an object's members are examined, which decides the
// member named when several are wrong.
enum class MemberOrder {
  by_name,     // ascending byte order: an argument parsed by the bridge
  as_written,  // the order of the text: a file
};

// An object (any subset of the fields, others ignored) or an array in field
// order (at most one element per field). The error is the reader's reason.
util::Result<records::Settings> read_settings(const util::Json& value, MemberOrder order);

// An array of rectangles, each an object {x, y, w, h} or an array of four.
util::Result<std::vector<records::Rect>> read_rects(const util::Json& value);

// Records as JSON values with their members in the order of their field
// tables (records/*_fields.h); doubles stay doubles, so the writers give
// whole values their ".0".
util::Json to_json(const records::Settings& settings);
util::Json to_json(const records::InitInfo& info);
util::Json to_json(const records::HitDebug& debug);
util::Json to_json(const records::PluginInfo& plugin);

}  // namespace codecs
