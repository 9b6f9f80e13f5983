/*
 * Converts records to JSON objects by walking each record's field table, so member names and their
 * order come from the table rather than from code here.
 */
#include "codecs/records.h"

#include <string>
#include <variant>

#include "records/hit_debug_fields.h"
#include "records/init_info_fields.h"
#include "records/plugin_info_fields.h"
#include "records/settings_fields.h"

namespace codecs {

namespace {

// The record as an object with one member per row of its field table.
template <typename Record, typename Fields>
util::Json object_of(const Record& record, const Fields& fields) {
  util::Json j = util::Json::object();
  for (const auto& field : fields) {
    // Assigning through operator[] adds the members in table order. Each JSON value takes the kind
    // of the member's C++ type, so a double field stays a float even when it is whole.
    std::visit([&](auto member) { j[std::string(field.name)] = record.*member; }, field.member);
  }
  return j;
}

}  // namespace

util::Json to_json(const records::Settings& s) { return object_of(s, records::kSettingFields); }

util::Json to_json(const records::InitInfo& info) {
  return object_of(info, records::kInitInfoFields);
}

util::Json to_json(const records::HitDebug& d) { return object_of(d, records::kHitDebugFields); }

util::Json to_json(const records::PluginInfo& p) {
  return object_of(p, records::kPluginInfoFields);
}

}  // namespace codecs
