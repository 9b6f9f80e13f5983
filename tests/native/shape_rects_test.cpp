/*
 * Tests fw::shape_rects, which turns logical areas into device-pixel rectangles in their input
 * order. Each area is scaled and its edges are rounded outward to whole pixels. Areas with no
 * size, a NaN or an unreachable position are dropped, and far values are clamped to 16-bit ranges.
 */
#include "framework/gtk/rules/shape_rects.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using fw::LogicalRect;
using fw::PixelRect;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ShapeRects, EachAreaRoundedOutwardsOrLeftOut) {
  // Positions clamp to the int16 range and sizes to the uint16 range, so -1e300 gives -32768 and
  // an infinite width gives 65535.
  const struct {
    const char* what;
    LogicalRect area;
    std::vector<PixelRect> expected;
  } cases[] = {
      {"whole pixels stay", {18, 80, 180, 246}, {{18, 80, 180, 246}}},
      {"fractions grow to the pixels they touch", {17.6, 79.2, 180.2, 10.1}, {{17, 79, 181, 11}}},
      {"a sliver inside one pixel keeps it", {5.25, 5.5, 0.25, 0.25}, {{5, 5, 1, 1}}},
      {"negative coordinates round down", {-0.5, -3.2, 1, 1}, {{-1, -4, 2, 2}}},
      {"no width", {10, 10, 0, 20}, {}},
      {"no height", {10, 10, 20, 0}, {}},
      {"negative size", {10, 10, -5, 20}, {}},
      {"not a number", {kNaN, 10, 20, 20}, {}},
      {"a size not a number", {10, 10, 20, kNaN}, {}},
      {"beyond every window", {kInf, 0, 10, 10}, {}},
      {"far reaches are held to 16 bits", {-1e300, 0, kInf, 5}, {{-32768, 0, 65535, 5}}},
  };
  for (const auto& c : cases) {
    // Rounding outward floors the left and top and ceils the right and bottom. For example, 17.6 +
    // 180.2 = 197.8 becomes 198, so the width from 17 is 181.
    EXPECT_EQ(fw::shape_rects({c.area}, 1), c.expected) << c.what;
  }
}

TEST(ShapeRects, KeepsTheOrderAndDropsOnlyTheEmpty) {
  const std::vector<LogicalRect> areas{{18, 80, 180, 246}, {0, 0, 0, 0}, {20.5, 4, 150, 60.5}};
  EXPECT_EQ(fw::shape_rects(areas, 1),
            (std::vector<PixelRect>{{18, 80, 180, 246}, {20, 4, 151, 61}}));
  EXPECT_TRUE(fw::shape_rects({}, 1).empty());
}

TEST(ShapeRects, ScaledToDevicePixelsBeforeRounding) {
  const std::vector<LogicalRect> areas{{17.6, 79.25, 10.2, 0.25}};
  // At scale 2, x 35.2 floors to 35 and the right edge 55.6 ceils to 56, giving width 21. The
  // height runs from 158.5 to 159, which is one pixel.
  EXPECT_EQ(fw::shape_rects(areas, 2), (std::vector<PixelRect>{{35, 158, 21, 1}}));
  // An unknown scale counts as 1.
  EXPECT_EQ(fw::shape_rects(areas, 0), (std::vector<PixelRect>{{17, 79, 11, 1}}));
}

}  // namespace
