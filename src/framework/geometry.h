/*
 * Plain value types for window and monitor geometry: physical ones in signed or unsigned integer
 * pixels, logical ones in doubles.
 */
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// Window geometry is in physical pixels; logical = physical / scale factor.
struct PhysicalPosition {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

struct PhysicalSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct LogicalRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const LogicalRect&) const = default;
};

struct Monitor {
  std::string name;
  PhysicalPosition position;
  PhysicalSize size;
  PhysicalPosition work_area_position;
  PhysicalSize work_area_size;
  // Physical values are divided by this to give logical ones: at 2.0, a window 200 pixels wide is
  // 100 logical units wide.
  double scale_factor = 1.0;
};

}  // namespace fw
