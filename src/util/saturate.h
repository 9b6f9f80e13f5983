#pragma once

#include <cmath>
#include <limits>

namespace util {

// How a conversion to an integer drops the fraction.
enum class Rounding {
  toward_zero,          // the fraction is cut off
  half_away_from_zero,  // the nearest integer; halves go away from zero
};

// The value as an integer of type Int, rounded as asked and held at the
// type's bounds; NaN gives 0.
template <typename Int>
Int saturating_cast(double value, Rounding rounding) {
  if (std::isnan(value)) return 0;
  const double whole = rounding == Rounding::toward_zero ? std::trunc(value) : std::round(value);
  if (whole <= static_cast<double>(std::numeric_limits<Int>::min()))
    return std::numeric_limits<Int>::min();
  if (whole >= static_cast<double>(std::numeric_limits<Int>::max()))
    return std::numeric_limits<Int>::max();
  return static_cast<Int>(whole);
}

}  // namespace util
