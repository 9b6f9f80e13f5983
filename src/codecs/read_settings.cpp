/*
 * Decodes a Settings record from JSON, driven by the field table that pairs each field name with a
 * member pointer. An object is read member by member, looking each name up in the table; an array
 * is read by position in table order. Each value goes through read_field, which picks the
 * read_member overload from the member pointer's type. The first failure ends the read, and fields
 * not supplied keep their default values in Settings.
 */
#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <variant>

#include "codecs/reasons.h"
#include "codecs/records.h"
#include "records/settings_fields.h"

namespace codecs {

namespace {

util::Status read_member(const util::Json& v, std::string& out) {
  if (!v.is_string()) return util::fail(invalid_type(v, "a string"));
  out = v.get<std::string>();
  return util::ok_status();
}

// Integers arrive as either the unsigned or the signed JSON kind, and both are range-checked
// against u32. For example, -1 gives "invalid value: integer `-1`, expected u32". A float such as
// 5.0 is neither integer kind and falls through to the type error.
util::Status read_member(const util::Json& v, uint32_t& out) {
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n > kMax) return util::fail(invalid_integer_value(std::to_string(n), "u32"));
    out = static_cast<uint32_t>(n);
    return util::ok_status();
  }
  if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if (n < 0 || static_cast<uint64_t>(n) > kMax) {
      return util::fail(invalid_integer_value(std::to_string(n), "u32"));
    }
    out = static_cast<uint32_t>(n);
    return util::ok_status();
  }
  return util::fail(invalid_type(v, "u32"));
}

util::Status read_member(const util::Json& v, bool& out) {
  if (!v.is_boolean()) return util::fail(invalid_type(v, "a boolean"));
  out = v.get<bool>();
  return util::ok_status();
}

// Any numeric kind is accepted, so an integer such as 8000 reads as 8000.0.
util::Status read_member(const util::Json& v, double& out) {
  if (!v.is_number()) return util::fail(invalid_type(v, "f64"));
  out = v.get<double>();
  return util::ok_status();
}

// Reads a value into the field's member by the member's type.
util::Status read_field(const records::SettingField& field, const util::Json& v,
                        records::Settings& s) {
  // The visitor is instantiated for each alternative of field.member, so a field with a new member
  // type needs a matching read_member overload.
  return std::visit([&](auto member) { return read_member(v, s.*member); }, field.member);
}

// This is a linear scan over the table; a name not in it gives null, which the caller skips.
const records::SettingField* field_named(std::string_view name) {
  for (const records::SettingField& field : records::kSettingFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

}  // namespace

util::Result<records::Settings> read_settings(const util::Json& value, MemberOrder order) {
  records::Settings settings;
  if (value.is_object()) {
    std::vector<std::pair<std::string_view, const util::Json*>> members;
    for (const auto& [name, member] : value.items()) members.emplace_back(name, &member);
    // Sorting is stable and happens only in by_name mode; as_written keeps the text's order. That
    // order decides which bad member is reported.
    if (order == MemberOrder::by_name) {
      std::stable_sort(members.begin(), members.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (const auto& [name, member] : members) {
      const records::SettingField* field = field_named(name);
      // Unknown member names are ignored, so extra members never cause a failure.
      if (field == nullptr) continue;
      util::Status read = read_field(*field, *member, settings);
      if (!read) return util::fail<records::Settings>(read.error());
    }
    return settings;
  }
  if (value.is_array()) {
    const auto& fields = records::kSettingFields;
    // Reading stops at the table size. A shorter array leaves the remaining fields at their
    // defaults; for example, two elements set only the first two fields.
    const size_t count = std::min(value.size(), fields.size());
    for (size_t i = 0; i < count; ++i) {
      util::Status read = read_field(fields[i], value[i], settings);
      if (!read) return util::fail<records::Settings>(read.error());
    }
    // An overlong array is rejected only after every in-range element has read, so a type error
    // there is reported ahead of the length.
    if (value.size() > fields.size()) {
      return util::fail<records::Settings>(invalid_length(value.size(), "fewer elements in array"));
    }
    return settings;
  }
  return util::fail<records::Settings>(invalid_type(value, "struct Settings"));
}

}  // namespace codecs
