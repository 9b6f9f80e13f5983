#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "records/settings.h"

namespace records {

// The closed range a setting's controls and the layout keep it in.
struct Bounds {
  double min;
  double max;
};

using SettingMember = std::variant<std::string Settings::*, uint32_t Settings::*, bool Settings::*,
                                   double Settings::*>;

// One row per field: the reader, the writer and the bounds all go by it. The
// default is the member's initializer.
struct SettingField {
  std::string_view name;
  SettingMember member;
  std::optional<Bounds> bounds = std::nullopt;
};

// In record order, which is the order of the written object and of the array
// form.
inline constexpr auto kSettingFields = std::to_array<SettingField>({
    {"bubble_style", &Settings::bubble_style},
    {"bubble_ms", &Settings::bubble_ms, Bounds{2000, 15000}},
    {"sound", &Settings::sound},
    {"pet_scale", &Settings::pet_scale, Bounds{0.5, 2.0}},
    {"bubble_scale", &Settings::bubble_scale, Bounds{0.5, 2.0}},
    {"lines", &Settings::lines},
    {"balance_alert", &Settings::balance_alert},
    {"balance_threshold", &Settings::balance_threshold, Bounds{0, 9999}},
});

// Never defined: reaching it in a constant evaluation is the compile error for
// a field without bounds.
Bounds no_bounds_for_this_field();

// The bounds of a bounded field; a field without bounds does not compile.
consteval Bounds bounds_of(double Settings::*member) {
  for (const SettingField& field : kSettingFields) {
    const auto* held = std::get_if<double Settings::*>(&field.member);
    if (held != nullptr && *held == member) return field.bounds.value();
  }
  return no_bounds_for_this_field();
}

}  // namespace records
