#include <algorithm>

#include "video_encoder.hpp"

namespace qz::tool {
namespace {

uint8_t Rounded(double v) {
  return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

}  // namespace

// Limited-range BT.601, from the 8-bit colour RGB565 stands for (the top
// bits repeated below, as the display widens them).
Yuv YuvOf(uint16_t c) {
  const int r5 = c >> 11, g6 = (c >> 5) & 63, b5 = c & 31;
  const double r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4),
               b = (b5 << 3) | (b5 >> 2);
  const double y = 0.299 * r + 0.587 * g + 0.114 * b;
  return {Rounded(16 + y * 219 / 255),
          Rounded(128 + (b - y) / 1.772 * 224 / 255),
          Rounded(128 + (r - y) / 1.402 * 224 / 255)};
}

}  // namespace qz::tool
