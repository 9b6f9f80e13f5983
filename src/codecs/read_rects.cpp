/*
 * Decodes a JSON array of rectangles, each element either an object with x, y, w and h or a
 * four-number array. read_rects sends each element to one of two helpers and stops at the first
 * failure, returning that element's reason unwrapped. Any JSON numeric kind is read as a double.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "codecs/reasons.h"
#include "codecs/records.h"

namespace codecs {

namespace {

util::Result<double> read_number(const util::Json& v) {
  if (!v.is_number()) return util::fail<double>(invalid_type(v, "f64"));
  return v.get<double>();
}

// Sorting before reading decides which bad member is reported. Names outside kNames are skipped. A
// missing field is reported only after every present member has read, and then in x, y, w, h
// order.
util::Result<records::Rect> read_rect_object(const util::Json& value) {
  // Members in ascending byte order: h, w, x, y.
  std::array<std::optional<double>, 4> found;  // x, y, w, h
  std::vector<std::pair<std::string_view, const util::Json*>> members;
  for (const auto& [name, member] : value.items()) members.emplace_back(name, &member);
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  static constexpr std::array<std::string_view, 4> kNames{"x", "y", "w", "h"};
  for (const auto& [name, member] : members) {
    const auto at = std::find(kNames.begin(), kNames.end(), name);
    if (at == kNames.end()) continue;
    auto number = read_number(*member);
    if (!number) return util::fail<records::Rect>(number.error());
    // The position in kNames picks the slot, so found stays in x, y, w, h order whatever order the
    // members were visited in.
    found[static_cast<size_t>(at - kNames.begin())] = *number;
  }
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (!found[i]) return util::fail<records::Rect>(missing_field(kNames[i]));
  }
  return records::Rect{.x = *found[0], .y = *found[1], .w = *found[2], .h = *found[3]};
}

util::Result<records::Rect> read_rect_array(const util::Json& value) {
  std::array<double, 4> parts{};
  for (size_t i = 0; i < parts.size(); ++i) {
    // A short array fails at the first missing index; for example, [1, 2] reports length 2.
    // Elements are checked in order, so a bad element before that point is reported first.
    if (i >= value.size()) {
      return util::fail<records::Rect>(invalid_length(value.size(), "struct Rect with 4 elements"));
    }
    auto number = read_number(value[i]);
    if (!number) return util::fail<records::Rect>(number.error());
    parts[i] = *number;
  }
  // Extra elements are rejected only after the first four have read as numbers. So [1, 2, 3, "a",
  // 5] reports the type of "a", not length 5.
  if (value.size() > parts.size()) {
    return util::fail<records::Rect>(invalid_length(value.size(), "fewer elements in array"));
  }
  return records::Rect{.x = parts[0], .y = parts[1], .w = parts[2], .h = parts[3]};
}

}  // namespace

util::Result<std::vector<records::Rect>> read_rects(const util::Json& value) {
  if (!value.is_array()) {
    return util::fail<std::vector<records::Rect>>(invalid_type(value, "a sequence"));
  }
  std::vector<records::Rect> rects;
  // An empty array yields an empty vector.
  rects.reserve(value.size());
  for (const auto& element : value) {
    util::Result<records::Rect> rect =
        element.is_object()  ? read_rect_object(element)
        : element.is_array() ? read_rect_array(element)
                             : util::fail<records::Rect>(invalid_type(element, "struct Rect"));
    if (!rect) return util::fail<std::vector<records::Rect>>(rect.error());
    rects.push_back(*rect);
  }
  return rects;
}

}  // namespace codecs
