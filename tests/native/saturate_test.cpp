/*
 * Checks util::saturating_cast from double to 32-bit integers under both rounding modes: values
 * beyond the target's range hold at its bounds, and NaN becomes 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "util/saturate.h"

namespace {

using util::Rounding;
using util::saturating_cast;

TEST(SaturatingCast, RoundsAsAskedAndHoldsAtTheBounds) {
  struct Case {
    double value;
    int32_t cut;      // toward zero
    int32_t nearest;  // halves away from zero
  };
  // 2146483646.6 sits just under the int32 maximum: cutting gives 2147483646, and rounding to
  // nearest reaches 2147483647 exactly.
  const Case cases[] = {
      {-7.9, -7, -8},
      {2.5, 2, 3},
      {-2.5, -2, -3},
      {0.49, 0, 0},
      {3e10, 2147483647, 2147483647},
      {2147483646.6, 2147483646, 2147483647},
      {-3e10, -2147483647 - 1, -2147483647 - 1},
      {INFINITY, 2147483647, 2147483647},
      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(saturating_cast<int32_t>(c.value, Rounding::toward_zero), c.cut) << c.value;
    EXPECT_EQ(saturating_cast<int32_t>(c.value, Rounding::half_away_from_zero), c.nearest)
        << c.value;
  }
  // For an unsigned target, -1 and -0.4 hold at 0, and 4294967294.5 rounds up to the uint32
  // maximum without wrapping.
  EXPECT_EQ(saturating_cast<uint32_t>(-1, Rounding::toward_zero), 0u);
  EXPECT_EQ(saturating_cast<uint32_t>(-0.4, Rounding::half_away_from_zero), 0u);
  EXPECT_EQ(saturating_cast<uint32_t>(5e9, Rounding::toward_zero), 4294967295u);
  EXPECT_EQ(saturating_cast<uint32_t>(4294967294.5, Rounding::half_away_from_zero), 4294967295u);
}

}  // namespace
