// Clipping and painting of the drawing primitives on small 16-bit targets,
// shown as rows of characters: '.' for 0, the digit or letter otherwise.
#include "platform/draw.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/font.hpp"

namespace qz {
namespace {

struct Canvas {
  int w, h;
  std::vector<uint16_t> px;
  Canvas(int width, int height)
      : w(width), h(height), px(size_t(width) * height, 0) {
    SetDrawTarget(w, h, 16, px.data());
  }
  ~Canvas() { draw_target = DrawTarget{}; }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) {
        const uint16_t v = px[size_t(y) * w + x];
        row += v == 0   ? '.'
               : v < 10 ? char('0' + v)
                        : char('a' + (v - 10) % 26);
      }
      rows.push_back(row);
    }
    return rows;
  }
};

// An image whose pixels count up from 1, row by row.
struct CountingImage {
  MemoryImage* image;
  CountingImage(int w, int h) : image(NewMemoryImage(w, h)) {
    auto* p = reinterpret_cast<uint16_t*>(image->Pixels());
    for (int i = 0; i < w * h; ++i) p[i] = static_cast<uint16_t>(i + 1);
  }
  ~CountingImage() { FreeImage(image); }
};

struct ClipCase {
  int x, y;
  std::vector<std::string> rows;
};

TEST(PutImage, ClipsAtEveryEdge) {
  const ClipCase cases[] = {
      {0, 0, {"123...", "456...", "......", "......"}},
      {-1, 0, {"23....", "56....", "......", "......"}},
      {-2, -1, {"6.....", "......", "......", "......"}},
      {4, -1, {"....45", "......", "......", "......"}},
      {5, 3, {"......", "......", "......", ".....1"}},
      // Fully outside: x == -w, x one past the clip, y == -h, far away.
      {-3, 0, {"......", "......", "......", "......"}},
      {6, 0, {"......", "......", "......", "......"}},
      {0, -2, {"......", "......", "......", "......"}},
      {0, 4, {"......", "......", "......", "......"}},
      {100000, -100000, {"......", "......", "......", "......"}},
  };
  for (const ClipCase& c : cases) {
    Canvas canvas(6, 4);
    CountingImage img(3, 2);
    EXPECT_EQ(PutImage(c.x, c.y, img.image), 0);
    EXPECT_EQ(canvas.Rows(), c.rows) << "at " << c.x << "," << c.y;
  }
}

TEST(PutImage, CoordinatesCountFromTheClipRectangle) {
  Canvas canvas(6, 4);
  CountingImage img(3, 2);
  SetClipRect(2, 1, 3, 2);
  PutImage(-1, 1, img.image);
  PutImage(2, -1, img.image);
  EXPECT_EQ(canvas.Rows(), (std::vector<std::string>{
                               "......",
                               "....4.",
                               "..23..",
                               "......",
                           }));
}

TEST(PutImage, LeftCutShowsTheSameColumnOfEveryRow) {
  Canvas canvas(4, 3);
  CountingImage img(5, 3);  // rows 1..5, 6..10, 11..15
  PutImage(-3, 0, img.image);
  EXPECT_EQ(canvas.px[0], 4);
  EXPECT_EQ(canvas.px[4], 9);
  EXPECT_EQ(canvas.px[8], 14);
  EXPECT_EQ(canvas.Rows()[0], "45..");
}

// A row of tiles lands exactly as the same tiles one PutImage at a time,
// whole or cut by any edge of the clip, with missing ones filled.
TEST(PutTileRow, SameAsOneImageAtATime) {
  struct RowCase {
    int x, y;
    int clip_x, clip_y, clip_w, clip_h;
  };
  const RowCase cases[] = {
      {0, 0, 0, 0, 80, 40},  {16, 8, 0, 0, 80, 40},  {-5, 3, 0, 0, 80, 40},
      {7, -9, 0, 0, 80, 40}, {3, 30, 0, 0, 80, 40},  {-40, 0, 0, 0, 80, 40},
      {9, 4, 5, 6, 50, 20},  {-3, -3, 5, 6, 50, 20}, {0, 0, 79, 39, 1, 1},
      {90, 0, 0, 0, 80, 40}, {0, 50, 0, 0, 80, 40},
  };
  CountingImage a(16, 16), b(16, 16), narrow(9, 16);
  const MemoryImage* row[] = {a.image, b.image, nullptr, narrow.image,
                              a.image, b.image, a.image};
  for (const RowCase& c : cases) {
    Canvas expected(80, 40);
    SetClipRect(c.clip_x, c.clip_y, c.clip_w, c.clip_h);
    for (int k = 0; k < 7; ++k)
      if (PutImage(c.x + 16 * k, c.y, row[k]) == draw_code::kNoImage)
        FillRect(c.x + 16 * k, c.y, c.x + 16 * k + 15, c.y + 15, 300);
    Canvas got(80, 40);
    SetClipRect(c.clip_x, c.clip_y, c.clip_w, c.clip_h);
    PutTileRow(c.x, c.y, row, 7, 300);
    EXPECT_EQ(got.px, expected.px) << "at " << c.x << "," << c.y;
  }
}

// What a primitive should leave, pixel by pixel: each pixel of the w x h
// picture at (x, y) from the clip's corner, where it lands inside the clip,
// through `paint` (which answers false to leave the pixel as it is).
template <typename Paint>
std::vector<uint16_t> Reference(std::vector<uint16_t> px, int target_w, int x,
                                int y, int w, int h, int cx, int cy, int cw,
                                int ch, Paint paint) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int64_t tx = int64_t{cx} + x + c, ty = int64_t{cy} + y + r;
      if (tx < cx || ty < cy || tx >= cx + cw || ty >= cy + ch) continue;
      uint16_t& out = px[size_t(ty * target_w + tx)];
      paint(r * w + c, out);
    }
  return px;
}

// Whole tiles and glyphs inside the clip take a shorter way than the ones
// the clip cuts: every case of a table of clips and positions, including
// the edges one pixel either side, lands as the plain per-pixel rule says.
TEST(PutImage, TilesAndGlyphsLandAsThePerPixelRuleSays) {
  struct Clip {
    int x, y, w, h;
  };
  const Clip clips[] = {{0, 0, 48, 40}, {3, 5, 30, 20}, {7, 2, 16, 16},
                        {10, 9, 15, 3}, {47, 39, 1, 1}, {20, 10, 0, 5}};
  const int offsets[] = {-100000, -17, -16, -15, -9, -1, 0,  1,
                         7,       14,  15,  16,  17, 31, 32, 100000};
  CountingImage tile(16, 16), wide(20, 3);
  MaskImage* glyph = NewMaskImage(16, 8);
  for (int i = 0; i < 128; ++i) glyph->Pixels()[i] = (i * 7) % 3 == 0 ? 1 : 0;
  const int target_w = 48, target_h = 40;
  std::vector<uint16_t> backdrop(size_t(target_w) * target_h);
  for (size_t i = 0; i < backdrop.size(); ++i)
    backdrop[i] = static_cast<uint16_t>(900 + i % 97);
  for (const Clip& k : clips) {
    // SetClipRect keeps the rectangle inside the target, as the rule must.
    const int cw = std::min(k.w, target_w - k.x);
    const int ch = std::min(k.h, target_h - k.y);
    for (const int x : offsets)
      for (const int y : offsets) {
        const auto* tile_px =
            reinterpret_cast<const uint16_t*>(tile.image->Pixels());
        const auto* wide_px =
            reinterpret_cast<const uint16_t*>(wide.image->Pixels());
        Canvas canvas(target_w, target_h);
        canvas.px = backdrop;
        SetDrawTarget(target_w, target_h, 16, canvas.px.data());
        SetClipRect(k.x, k.y, k.w, k.h);
        PutImage(x, y, tile.image);
        EXPECT_EQ(canvas.px,
                  Reference(backdrop, target_w, x, y, 16, 16, k.x, k.y, cw, ch,
                            [&](int i, uint16_t& out) { out = tile_px[i]; }))
            << "tile at " << x << "," << y << " clip " << k.x << "," << k.y;
        canvas.px = backdrop;
        PutImage(x, y, wide.image);
        EXPECT_EQ(canvas.px,
                  Reference(backdrop, target_w, x, y, 20, 3, k.x, k.y, cw, ch,
                            [&](int i, uint16_t& out) { out = wide_px[i]; }))
            << "wide image at " << x << "," << y;
        canvas.px = backdrop;
        PutMask(x, y, glyph, 77);
        EXPECT_EQ(canvas.px,
                  Reference(backdrop, target_w, x, y, 16, 8, k.x, k.y, cw, ch,
                            [&](int i, uint16_t& out) {
                              if (glyph->Pixels()[i] != 0) out = 77;
                            }))
            << "glyph at " << x << "," << y;
      }
  }
  FreeImage(glyph);
}

TEST(PutImage, ReportsMissingTargetAndImage) {
  draw_target = DrawTarget{};
  CountingImage img(2, 2);
  EXPECT_EQ(PutImage(0, 0, img.image), draw_code::kNoTarget);
  EXPECT_EQ(PutImageTransparent(0, 0, img.image), draw_code::kNoTarget);
  Canvas canvas(4, 4);
  EXPECT_EQ(PutImage(0, 0, nullptr), draw_code::kNoImage);
  EXPECT_EQ(PutImageTransparent(0, 0, nullptr), draw_code::kNoImage);
  EXPECT_EQ(PutMask(0, 0, nullptr, 1), draw_code::kNoImage);
}

TEST(PutImage, EmptyClipRectangleDrawsNothing) {
  Canvas canvas(4, 4);
  CountingImage img(3, 3);
  SetClipRect(9, 9, 4, 4);  // wholly past the target
  EXPECT_EQ(PutImage(-2, -2, img.image), 0);
  FillRect(-5, -5, 5, 5, 7);
  EXPECT_EQ(canvas.Rows(),
            (std::vector<std::string>{"....", "....", "....", "...."}));
}

TEST(PutImageTransparent, SkipsZeroPixelsOnly) {
  Canvas canvas(4, 2);
  FillRect(0, 0, 3, 1, 9);
  MemoryImage* img = NewMemoryImage(3, 2);
  const uint16_t pixels[] = {0, 2, 0, 0x100,
                             0, 0};  // 0x100: a zero low byte is not zero
  std::memcpy(img->Pixels(), pixels, sizeof pixels);
  PutImageTransparent(0, 0, img);
  EXPECT_EQ(canvas.px, (std::vector<uint16_t>{9, 2, 9, 9, 0x100, 9, 9, 9}));
  std::memset(img->Pixels(), 0, sizeof pixels);
  const auto before = canvas.px;
  PutImageTransparent(1, 0, img);
  EXPECT_EQ(canvas.px, before);
  FreeImage(img);
}

TEST(PutMask, GlyphAboveTheTopReadsFromItsThirdRow) {
  Canvas canvas(20, 8);
  MaskImage* glyph = NewMaskImage(16, 8);
  std::memset(glyph->Pixels(), 0, 128);
  for (int r = 0; r < 8; ++r) glyph->Pixels()[r * 16 + r] = 1;  // the diagonal
  PutMask(0, -2, glyph, 5);
  const auto rows = canvas.Rows();
  for (int y = 0; y < 6; ++y) {
    std::string want(20, '.');
    want[y + 2] = '5';
    EXPECT_EQ(rows[y], want) << "row " << y;
  }
  EXPECT_EQ(rows[6], std::string(20, '.'));
  FreeImage(glyph);
}

TEST(Primitives, WiderPixelsAtDepth32And24) {
  std::vector<uint8_t> mem(4 * 2 * 4, 0);
  SetDrawTarget(4, 2, 32, mem.data());
  MaskImage* mask = NewMaskImage(2, 1);
  mask->Pixels()[0] = 1;
  mask->Pixels()[1] = 0;
  PutMask(3, 1, mask, 0x11223344);
  uint32_t last;
  std::memcpy(&last, &mem[(1 * 4 + 3) * 4], 4);
  EXPECT_EQ(last, 0x11223344u);
  SetDrawTarget(2, 2, 24, mem.data());
  FillRect(1, 1, 1, 1, 0xAABBCCDD);
  EXPECT_EQ(mem[9], 0xDD);
  EXPECT_EQ(mem[10], 0xCC);
  EXPECT_EQ(mem[11], 0xBB);
  EXPECT_EQ(mem[12], 0x00);  // the fourth byte is not touched
  FreeImage(mask);
  draw_target = DrawTarget{};
}

TEST(FillRect, CornersInEitherOrderAndClipped) {
  Canvas a(12, 12), b(12, 12);
  SetDrawTarget(12, 12, 16, a.px.data());
  FillRect(10, 10, 5, 5, 1);
  SetDrawTarget(12, 12, 16, b.px.data());
  FillRect(5, 5, 10, 10, 1);
  EXPECT_EQ(a.px, b.px);
  int filled = 0;
  for (uint16_t v : a.px) filled += v;
  EXPECT_EQ(filled, 36);

  Canvas c(4, 3);
  SetClipRect(1, 1, 2, 2);
  FillRect(-9, -9, 0, 0, 3);  // reaches only the clip's top-left pixel
  FillRect(5, 0, 9, 9, 4);    // right of the clip
  FillRect(1, 1, 1, 1, 2);
  EXPECT_EQ(c.Rows(), (std::vector<std::string>{"....", ".3..", "..2."}));
}

// A font whose glyph i is a single pixel in its left column, of value i.
struct MarkerFont : ::testing::Test {
  GlyphTable saved;
  void SetUp() override {
    saved = glyph_table;
    glyph_table = GlyphTable{};
    for (int c = 1; c <= 126; ++c) {
      MaskImage* g = NewMaskImage(16, 8);
      std::memset(g->Pixels(), 0, 128);
      g->Pixels()[0] = 1;
      glyph_table.glyph[c] = g;
    }
  }
  void TearDown() override {
    FreeFont();
    glyph_table = saved;
  }
  // Columns of row 0 that were painted.
  static std::vector<int> Marks(const Canvas& c) {
    std::vector<int> xs;
    for (int x = 0; x < c.w; ++x)
      if (c.px[x] != 0) xs.push_back(x);
    return xs;
  }
};

TEST_F(MarkerFont, AdvanceIsSixteenUpToCaretAndEightAfter) {
  Canvas c(64, 8);
  DrawBigText(0, 0, "A_b", 0xFFFFFF);
  EXPECT_EQ(Marks(c), (std::vector<int>{0, 16, 24}));
  EXPECT_EQ(c.px[0], 0xFFFF);

  Canvas d(64, 8);
  DrawBigText(0, 0, "A_bC", 0xFF0000);
  EXPECT_EQ(Marks(d), (std::vector<int>{0, 16, 24, 32}));
  EXPECT_EQ(d.px[32], 0xF800);
}

TEST_F(MarkerFont, CodesWithoutGlyphPaintNothingButAdvance) {
  Canvas c(64, 8);
  DrawBigText(4, 0,
              "\x80"
              "A"
              "\xFF"
              "^B",
              0x00FF00);
  // 0x80 advances 8, A 16, 0xFF 8, ^ (94) 16.
  EXPECT_EQ(Marks(c), (std::vector<int>{12, 36, 52}));
  Canvas e(8, 8);
  DrawBigText(0, 0, "", 0xFFFFFF);
  EXPECT_TRUE(Marks(e).empty());
}

}  // namespace
}  // namespace qz
