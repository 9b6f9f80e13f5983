/*
 * Reads a Settings record from JSON, either an object or an array, through one table of name and
 * reader pairs in record order. An object's known members are read in sorted or written order, and
 * unknown ones are skipped; an array's elements are read by position. The first failing field
 * stops the read, and its reason is returned. Fields not given keep their value from a
 * default-constructed Settings.
 */
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#include "json/reasons.h"
#include "json/records.h"

namespace json {

namespace {

using FieldReader = std::function<fw::Status(const fw::Json&, records::Settings&)>;

fw::Status read_string_field(const fw::Json& v, std::string& out) {
  if (!v.is_string()) return fw::fail(invalid_type(v, "a string"));
  out = v.get<std::string>();
  return fw::ok_status();
}

fw::Status read_u32_field(const fw::Json& v, uint32_t& out) {
  // Both integer kinds are checked against the u32 range. 4294967296 arrives unsigned and fails as
  // above the maximum; -1 arrives signed and fails as below zero. A float such as 1.0 fails the
  // type check.
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n > kMax) return fw::fail(invalid_integer_value(std::to_string(n), "u32"));
    out = static_cast<uint32_t>(n);
    return fw::ok_status();
  }
  if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if (n < 0 || static_cast<uint64_t>(n) > kMax) {
      return fw::fail(invalid_integer_value(std::to_string(n), "u32"));
    }
    out = static_cast<uint32_t>(n);
    return fw::ok_status();
  }
  return fw::fail(invalid_type(v, "u32"));
}

fw::Status read_bool_field(const fw::Json& v, bool& out) {
  if (!v.is_boolean()) return fw::fail(invalid_type(v, "a boolean"));
  out = v.get<bool>();
  return fw::ok_status();
}

fw::Status read_f64_field(const fw::Json& v, double& out) {
  // Any JSON number is accepted, integers included, and converted to double.
  if (!v.is_number()) return fw::fail(invalid_type(v, "f64"));
  out = v.get<double>();
  return fw::ok_status();
}

// The fields in record order, which is also the order of the array form.
const std::array<std::pair<std::string_view, FieldReader>, 8>& fields() {
  static const std::array<std::pair<std::string_view, FieldReader>, 8> table{{
      {"bubble_style", [](const fw::Json& v,
                          records::Settings& s) { return read_string_field(v, s.bubble_style); }},
      {"bubble_ms",
       [](const fw::Json& v, records::Settings& s) { return read_u32_field(v, s.bubble_ms); }},
      {"sound",
       [](const fw::Json& v, records::Settings& s) { return read_bool_field(v, s.sound); }},
      {"pet_scale",
       [](const fw::Json& v, records::Settings& s) { return read_f64_field(v, s.pet_scale); }},
      {"bubble_scale",
       [](const fw::Json& v, records::Settings& s) { return read_f64_field(v, s.bubble_scale); }},
      {"lines",
       [](const fw::Json& v, records::Settings& s) { return read_bool_field(v, s.lines); }},
      {"balance_alert",
       [](const fw::Json& v, records::Settings& s) { return read_bool_field(v, s.balance_alert); }},
      {"balance_threshold",
       [](const fw::Json& v, records::Settings& s) {
         return read_f64_field(v, s.balance_threshold);
       }},
  }};
  return table;
}

// Searches the eight names in order and gives nullptr for a name the record lacks.
const FieldReader* field_named(std::string_view name) {
  for (const auto& [field, reader] : fields()) {
    if (field == name) return &reader;
  }
  return nullptr;
}

}  // namespace

fw::Result<records::Settings> read_settings(const fw::Json& value, MemberOrder order) {
  records::Settings settings;
  if (value.is_object()) {
    std::vector<std::pair<std::string_view, const fw::Json*>> members;
    for (const auto& [name, member] : value.items()) members.emplace_back(name, &member);
    if (order == MemberOrder::by_name) {
      // Sorting by name decides which wrong member is reported: with bubble_ms and sound both
      // wrong, bubble_ms fails first.
      std::stable_sort(members.begin(), members.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (const auto& [name, member] : members) {
      const FieldReader* reader = field_named(name);
      if (reader == nullptr) continue;
      fw::Status read = (*reader)(*member, settings);
      if (!read) return fw::fail<records::Settings>(read.error());
    }
    return settings;
  }
  if (value.is_array()) {
    // Elements beyond the eighth are not read. The length error comes only after the first eight
    // have all been read well, so with nine elements and a wrong second one, the type error for
    // bubble_ms is reported.
    const size_t count = std::min(value.size(), fields().size());
    for (size_t i = 0; i < count; ++i) {
      fw::Status read = fields()[i].second(value[i], settings);
      if (!read) return fw::fail<records::Settings>(read.error());
    }
    if (value.size() > fields().size()) {
      return fw::fail<records::Settings>(invalid_length(value.size(), "fewer elements in array"));
    }
    return settings;
  }
  // Anything else, such as null or a number, is refused with the record's name.
  return fw::fail<records::Settings>(invalid_type(value, "struct Settings"));
}

}  // namespace json
