#pragma once

namespace util {

// A rectangle of whole device pixels from a window's corner, as an X window
// shape takes it.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

}  // namespace util
