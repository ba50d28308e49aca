#include "platform/screen_fit.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display.hpp"

namespace qz {
namespace {

// Rounds down, also below zero: a point left of the picture stays outside.
int FloorDiv(long long a, long long b) {
  return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}
}  // namespace

ScreenRect FitScreen(int out_w, int out_h) {
  ScreenRect r;
  if (out_w <= 0 || out_h <= 0) return r;
  const int scale = std::min(out_w / kScreenWidth, out_h / kScreenHeight);
  if (scale >= 1) {
    r.w = kScreenWidth * scale;
    r.h = kScreenHeight * scale;
  } else {
    const double f = std::min(static_cast<double>(out_w) / kScreenWidth,
                              static_cast<double>(out_h) / kScreenHeight);
    r.w = std::clamp(static_cast<int>(std::lround(kScreenWidth * f)), 1, out_w);
    r.h =
        std::clamp(static_cast<int>(std::lround(kScreenHeight * f)), 1, out_h);
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

void OutputToScreen(const ScreenRect& picture, int px, int py, int* x, int* y) {
  if (picture.w <= 0 || picture.h <= 0) {
    *x = *y = -1;
    return;
  }
  *x = FloorDiv(static_cast<long long>(px - picture.x) * kScreenWidth,
                picture.w);
  *y = FloorDiv(static_cast<long long>(py - picture.y) * kScreenHeight,
                picture.h);
}

}  // namespace qz
