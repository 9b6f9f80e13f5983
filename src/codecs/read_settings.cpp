#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#include "codecs/reasons.h"
#include "codecs/records.h"

namespace codecs {

namespace {

using FieldReader = std::function<util::Status(const util::Json&, records::Settings&)>;

util::Status read_string_field(const util::Json& v, std::string& out) {
  if (!v.is_string()) return util::fail(invalid_type(v, "a string"));
  out = v.get<std::string>();
  return util::ok_status();
}

util::Status read_u32_field(const util::Json& v, uint32_t& out) {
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

util::Status read_bool_field(const util::Json& v, bool& out) {
  if (!v.is_boolean()) return util::fail(invalid_type(v, "a boolean"));
  out = v.get<bool>();
  return util::ok_status();
}

util::Status read_f64_field(const util::Json& v, double& out) {
  if (!v.is_number()) return util::fail(invalid_type(v, "f64"));
  out = v.get<double>();
  return util::ok_status();
}

// The fields in record order, which is also the order of the array form.
const std::array<std::pair<std::string_view, FieldReader>, 8>& fields() {
  static const std::array<std::pair<std::string_view, FieldReader>, 8> table{{
      {"bubble_style", [](const util::Json& v,
                          records::Settings& s) { return read_string_field(v, s.bubble_style); }},
      {"bubble_ms",
       [](const util::Json& v, records::Settings& s) { return read_u32_field(v, s.bubble_ms); }},
      {"sound",
       [](const util::Json& v, records::Settings& s) { return read_bool_field(v, s.sound); }},
      {"pet_scale",
       [](const util::Json& v, records::Settings& s) { return read_f64_field(v, s.pet_scale); }},
      {"bubble_scale",
       [](const util::Json& v, records::Settings& s) { return read_f64_field(v, s.bubble_scale); }},
      {"lines",
       [](const util::Json& v, records::Settings& s) { return read_bool_field(v, s.lines); }},
      {"balance_alert", [](const util::Json& v,
                           records::Settings& s) { return read_bool_field(v, s.balance_alert); }},
      {"balance_threshold",
       [](const util::Json& v, records::Settings& s) {
         return read_f64_field(v, s.balance_threshold);
       }},
  }};
  return table;
}

const FieldReader* field_named(std::string_view name) {
  for (const auto& [field, reader] : fields()) {
    if (field == name) return &reader;
  }
  return nullptr;
}

}  // namespace

util::Result<records::Settings> read_settings(const util::Json& value, MemberOrder order) {
  records::Settings settings;
  if (value.is_object()) {
    std::vector<std::pair<std::string_view, const util::Json*>> members;
    for (const auto& [name, member] : value.items()) members.emplace_back(name, &member);
    if (order == MemberOrder::by_name) {
      std::stable_sort(members.begin(), members.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (const auto& [name, member] : members) {
      const FieldReader* reader = field_named(name);
      if (reader == nullptr) continue;
      util::Status read = (*reader)(*member, settings);
      if (!read) return util::fail<records::Settings>(read.error());
    }
    return settings;
  }
  if (value.is_array()) {
    const size_t count = std::min(value.size(), fields().size());
    for (size_t i = 0; i < count; ++i) {
      util::Status read = fields()[i].second(value[i], settings);
      if (!read) return util::fail<records::Settings>(read.error());
    }
    if (value.size() > fields().size()) {
      return util::fail<records::Settings>(invalid_length(value.size(), "fewer elements in array"));
    }
    return settings;
  }
  return util::fail<records::Settings>(invalid_type(value, "struct Settings"));
}

}  // namespace codecs
