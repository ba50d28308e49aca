// The picture in a window of any size: the largest whole-number scale that
// fits, centred, never cropped; smaller than the picture, scaled down.
#include "platform/screen_fit.hpp"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(FitScreen, LargestWholeScaleCentredElseScaledDown) {
  struct Case {
    int w, h;
    ScreenRect want;
  };
  const Case cases[] = {
      {320, 240, {0, 0, 320, 240}},
      {960, 720, {0, 0, 960, 720}},
      // Between two scales the smaller one, with bars on all sides.
      {1000, 800, {20, 40, 960, 720}},
      // Wide and tall windows: bars beside, bars above and below.
      {1920, 1080, {320, 60, 1280, 960}},
      {700, 1400, {30, 460, 640, 480}},
      // Under 1x the whole picture still shows, at its own shape.
      {160, 240, {0, 60, 160, 120}},
      {319, 239, {0, 0, 319, 239}},
      {100, 30, {30, 0, 40, 30}},
      {1, 1, {0, 0, 1, 1}},
      {0, 240, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ScreenRect r = FitScreen(c.w, c.h);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
              (std::vector<int>{c.want.x, c.want.y, c.want.w, c.want.h}))
        << c.w << "x" << c.h;
    // Never cropped: the picture lies inside the output.
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= c.w && r.y + r.h <= c.h);
  }
}

TEST(FitScreen, PointsMapToTheScreenAndTheBarsOutsideIt) {
  const ScreenRect r = FitScreen(1000, 800);  // 3x at (20, 40)
  struct Case {
    int px, py, x, y;
  };
  const Case cases[] = {
      {20, 40, 0, 0},       {22, 42, 0, 0},       {23, 43, 1, 1},
      {979, 759, 319, 239}, {980, 760, 320, 240}, {19, 39, -1, -1},
      {0, 0, -7, -14},
  };
  for (const Case& c : cases) {
    int x = 0, y = 0;
    OutputToScreen(r, c.px, c.py, &x, &y);
    EXPECT_EQ(x, c.x) << c.px;
    EXPECT_EQ(y, c.y) << c.py;
  }
  // Scaled down, a point still lands on the pixel it shows.
  int x = 0, y = 0;
  OutputToScreen(FitScreen(160, 120), 159, 119, &x, &y);
  EXPECT_EQ(x, 318);
  EXPECT_EQ(y, 238);
}

}  // namespace
}  // namespace qz
