// Where the 320x240 picture goes in a window of any size: scaled by the
// largest whole number that fits, centred between black bars, never
// cropped; in a window smaller than the picture it is scaled down to fit.
// Plain numbers, so the SDL host and the tests share it.
#pragma once

namespace qz {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The picture's place in an output of `out_w` by `out_h` pixels.
ScreenRect FitScreen(int out_w, int out_h);

// A point of the output (in its pixels) as a point of the 320x240 screen;
// a point in the bars lies outside 0..319 x 0..239.
void OutputToScreen(const ScreenRect& picture, int px, int py, int* x, int* y);

}  // namespace qz
