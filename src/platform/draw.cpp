#include "platform/draw.hpp"

#include <algorithm>
#include <cstring>

#include "platform/font.hpp"

namespace qz {
namespace {

// Where an image lands after clipping, in image pixels and target pixels.
struct Span {
  int32_t start;    // first image pixel drawn
  int32_t advance;  // image pixels from one row's start to the next
  int32_t x, y;     // first target pixel
  int32_t columns, rows;
};

// The one bounds computation per call: the visible part of a w x h image.
bool ClipImage(int32_t x, int32_t y, int32_t w, int32_t h, Span* span) {
  const DrawTarget& t = draw_target;
  if (x > t.clip_x2 - t.clip_x1 || y > t.clip_y2 - t.clip_y1) return false;
  if (x <= -w || y <= -h) return false;
  int64_t right = int64_t{t.clip_x1} + x + w - 1;
  int64_t bottom = int64_t{t.clip_y1} + y + h - 1;
  int32_t start = 0;
  int32_t skip = 0;
  if (x < 0) {
    start = -x;
    skip = -x;
    x = 0;
  }
  if (y < 0) {
    start += -y * w;
    y = 0;
  }
  x += t.clip_x1;
  y += t.clip_y1;
  if (right > t.clip_x2) {
    skip += static_cast<int32_t>(right - t.clip_x2);
    right = t.clip_x2;
  }
  bottom = std::min<int64_t>(bottom, t.clip_y2);
  span->start = start;
  span->columns = static_cast<int32_t>(right - x + 1);
  span->rows = static_cast<int32_t>(bottom - y + 1);
  span->advance = span->columns + skip;
  span->x = x;
  span->y = y;
  // An empty clip rectangle shows nothing rather than a negative run.
  return span->columns > 0 && span->rows > 0;
}

uint8_t* TargetPixel(int32_t x, int32_t y, int bytes) {
  const DrawTarget& t = draw_target;
  return t.pixels + (int64_t{y} * t.width + x) * bytes;
}

void StorePixel(uint8_t* p, uint32_t colour, int bytes) {
  switch (bytes) {
    case 1:
      *p = static_cast<uint8_t>(colour);
      break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(colour);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      p[0] = static_cast<uint8_t>(colour);
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour >> 16);
      break;
    case 4:
      std::memcpy(p, &colour, 4);
      break;
  }
}

// A row of at most 32 bytes (a tile's width at the screen's depth, or what
// the clip leaves of it) in two fixed-size copies that may overlap, so a
// clipped tile costs no more calls than a whole one.
inline void CopyShortRow(uint8_t* dst, const uint8_t* src, size_t bytes) {
  if (bytes >= 16) {
    std::memcpy(dst, src, 16);
    std::memcpy(dst + bytes - 16, src + bytes - 16, 16);
  } else if (bytes >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + bytes - 8, src + bytes - 8, 8);
  } else if (bytes >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + bytes - 4, src + bytes - 4, 4);
  } else {
    for (size_t i = 0; i < bytes; ++i) dst[i] = src[i];
  }
}

// Whole tiles side by side, each copied with its 16 rows of 32 bytes
// unrolled: a tile at a time keeps its rows' stores close together, which
// beat going across the run screen row by screen row when measured.
void CopyTileRun(uint8_t* dst, int64_t target_row,
                 const MemoryImage* const* images, int count) {
  for (int k = 0; k < count; ++k, dst += 32) {
    const uint8_t* src = images[k]->Pixels();
    uint8_t* out = dst;
#pragma GCC unroll 16
    for (int r = 0; r < 16; ++r, out += target_row)
      std::memcpy(out, src + r * 32, 32);
  }
}

// Rows of `bytes` (2 to 32, even) in two fixed-size copies each, which may
// overlap: the size class is picked once for all the rows, so the copies
// inline and no row branches on its length.
template <size_t kPiece>
void CopyRowsOf(uint8_t* dst, int64_t dst_step, const uint8_t* src,
                int64_t src_step, size_t bytes, int rows) {
  for (int r = 0; r < rows; ++r, dst += dst_step, src += src_step) {
    std::memcpy(dst, src, kPiece);
    std::memcpy(dst + bytes - kPiece, src + bytes - kPiece, kPiece);
  }
}

// A 16 x 16 tile at the screen's depth that lies wholly inside the clip,
// which is most of every frame: sixteen fixed-size row copies with nothing
// to work out. Answers false, having drawn nothing, for any other case.
inline bool PutWholeTile(int32_t x, int32_t y, const MemoryImage* image) {
  const DrawTarget& t = draw_target;
  if (t.pixels == nullptr || image == nullptr || image->width != 16 ||
      image->height != 16 || t.depth != 16 || x < 0 || y < 0 ||
      int64_t{x} > int64_t{t.clip_x2} - t.clip_x1 - 15 ||
      int64_t{y} > int64_t{t.clip_y2} - t.clip_y1 - 15)
    return false;
  const uint8_t* src = image->Pixels();
  const int64_t target_row = int64_t{t.width} * 2;
  uint8_t* dst = TargetPixel(t.clip_x1 + x, t.clip_y1 + y, 2);
#pragma GCC unroll 16
  for (int r = 0; r < 16; ++r)
    std::memcpy(dst + r * target_row, src + r * 32, 32);
  return true;
}

// A 16 x 16 tile at the screen's depth that the clip cuts: the rows and
// columns it leaves, each row in fixed-size copies.
[[gnu::noinline]] void PutCutTile(int32_t x, int32_t y, const uint8_t* src) {
  const DrawTarget& t = draw_target;
  const int64_t target_row = int64_t{t.width} * 2;
  const int64_t room_x = int64_t{t.clip_x2} - t.clip_x1 + 1;
  const int64_t room_y = int64_t{t.clip_y2} - t.clip_y1 + 1;
  // Wide sums: a tile far off the clip must not wrap into it.
  const int64_t c0 = std::max<int64_t>(0, -int64_t{x});
  const int64_t c1 = std::min<int64_t>(16, room_x - x);
  const int64_t r0 = std::max<int64_t>(0, -int64_t{y});
  const int64_t r1 = std::min<int64_t>(16, room_y - y);
  if (c0 >= c1 || r0 >= r1) return;
  const int rows = static_cast<int>(r1 - r0);
  const size_t bytes = static_cast<size_t>(c1 - c0) * 2;
  uint8_t* dst = TargetPixel(static_cast<int32_t>(t.clip_x1 + x + c0),
                             static_cast<int32_t>(t.clip_y1 + y + r0), 2);
  src += (r0 * 16 + c0) * 2;
  if (bytes == 32) {
    for (int r = 0; r < rows; ++r, dst += target_row, src += 32)
      std::memcpy(dst, src, 32);
  } else if (bytes >= 16) {
    CopyRowsOf<16>(dst, target_row, src, 32, bytes, rows);
  } else if (bytes >= 8) {
    CopyRowsOf<8>(dst, target_row, src, 32, bytes, rows);
  } else if (bytes >= 4) {
    CopyRowsOf<4>(dst, target_row, src, 32, bytes, rows);
  } else {
    CopyRowsOf<2>(dst, target_row, src, 32, bytes, rows);
  }
}

// Sixteen 2-byte pixels set to `value` where their mask bytes are not 0,
// eight at a time in vector registers (a plain loop over mixed widths is
// left scalar by the compiler).
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint16_t Pixels8 __attribute__((vector_size(16)));
inline void MaskRow16(uint8_t* dst, const uint8_t* mask, uint16_t value) {
  for (int half = 0; half < 2; ++half) {
    Bytes8 m;
    Pixels8 out;
    std::memcpy(&m, mask + half * 8, 8);
    std::memcpy(&out, dst + half * 16, 16);
    const auto set =
        reinterpret_cast<Pixels8>(__builtin_convertvector(m, Pixels8) != 0);
    out = (out & ~set) | (value & set);
    std::memcpy(dst + half * 16, &out, 16);
  }
}

int DrawableBytes() {
  const int32_t d = draw_target.depth;
  return d == 8 || d == 16 || d == 24 || d == 32 ? d / 8 : 0;
}

// Every image but a 16 x 16 tile at the screen's depth.
[[gnu::noinline]] int PutAnyImage(int32_t x, int32_t y,
                                  const MemoryImage* image) {
  if (draw_target.pixels == nullptr) return draw_code::kNoTarget;
  if (image == nullptr) return draw_code::kNoImage;
  Span s;
  if (!ClipImage(x, y, image->width, image->height, &s)) return draw_code::kOk;
  const int bytes = draw_target.depth / 8;
  if (bytes <= 0) return draw_code::kOk;
  const uint8_t* src = image->Pixels() + int64_t{s.start} * bytes;
  uint8_t* dst = TargetPixel(s.x, s.y, bytes);
  const size_t row_bytes = size_t(s.columns) * bytes;
  const int64_t target_row = int64_t{draw_target.width} * bytes;
  const int64_t image_row = int64_t{s.advance} * bytes;
  if (row_bytes <= 32) {
    // Short rows: a narrow image, or what the clip leaves of one.
    for (int32_t r = 0; r < s.rows; ++r, src += image_row, dst += target_row)
      CopyShortRow(dst, src, row_bytes);
    return draw_code::kOk;
  }
  for (int32_t r = 0; r < s.rows; ++r, src += image_row, dst += target_row)
    std::memcpy(dst, src, row_bytes);
  return draw_code::kOk;
}

int32_t Advance(uint8_t c) { return c <= 94 ? 16 : 8; }

}  // namespace

int PutImage(int32_t x, int32_t y, const MemoryImage* image) {
  if (PutWholeTile(x, y, image)) return draw_code::kOk;
  const DrawTarget& t = draw_target;
  if (t.pixels != nullptr && image != nullptr && image->width == 16 &&
      image->height == 16 && t.depth == 16) {
    PutCutTile(x, y, image->Pixels());
    return draw_code::kOk;
  }
  return PutAnyImage(x, y, image);
}

void PutTileRow(int32_t x, int32_t y, const MemoryImage* const* images,
                int count, uint32_t missing) {
  const DrawTarget& t = draw_target;
  if (t.pixels == nullptr) return;
  const bool rows_inside = t.depth == 16 && y >= 0 &&
                           int64_t{y} <= int64_t{t.clip_y2} - t.clip_y1 - 15;
  int k = 0;
  while (k < count) {
    const int64_t left = int64_t{x} + 16 * int64_t{k};
    int run = 0;
    // The longest run from k of whole tiles that lie inside the clip.
    if (rows_inside && left >= 0) {
      const int64_t room = (int64_t{t.clip_x2} - t.clip_x1 + 1 - left) / 16;
      while (k + run < count && run < room) {
        const MemoryImage* image = images[k + run];
        if (image == nullptr || image->width != 16 || image->height != 16)
          break;
        ++run;
      }
    }
    if (run > 0) {
      CopyTileRun(
          TargetPixel(t.clip_x1 + static_cast<int32_t>(left), t.clip_y1 + y, 2),
          int64_t{t.width} * 2, images + k, run);
      k += run;
      continue;
    }
    const auto cell_x = static_cast<int32_t>(left);
    if (PutImage(cell_x, y, images[k]) == draw_code::kNoImage)
      FillRect(cell_x, y, cell_x + 15, y + 15, missing);
    ++k;
  }
}

int PutPixelRun(int32_t x, int32_t y, const MemoryImage* image, int64_t first,
                int64_t count) {
  if (draw_target.pixels == nullptr) return draw_code::kNoTarget;
  if (image == nullptr) return draw_code::kNoImage;
  const DrawTarget& t = draw_target;
  const int bytes = t.depth / 8;
  if (bytes <= 0 || t.clip_x1 != 0 || t.clip_x2 != t.width - 1)
    return draw_code::kOk;
  const int64_t size = int64_t{image->width} * image->height;
  // Wide sums: a run far off the image or the clip must not wrap onto them.
  int64_t at = (int64_t{y} + t.clip_y1) * t.width + x;
  if (first < 0) count += first, at -= first, first = 0;
  if (at < int64_t{t.clip_y1} * t.width) {
    const int64_t cut = int64_t{t.clip_y1} * t.width - at;
    count -= cut, first += cut, at += cut;
  }
  count = std::min(count, size - first);
  count = std::min(count, (int64_t{t.clip_y2} + 1) * t.width - at);
  if (count <= 0) return draw_code::kOk;
  // One block: memcpy copies long blocks far faster than rows of a few
  // hundred bytes, whatever the two ends' alignment.
  std::memcpy(t.pixels + at * bytes, image->Pixels() + first * bytes,
              size_t(count) * bytes);
  return draw_code::kOk;
}

void PutTileInto(MemoryImage* canvas, int64_t at, int32_t pitch,
                 const MemoryImage* tile, uint16_t missing) {
  const int64_t row = int64_t{pitch} * 2;
  uint8_t* dst = canvas->Pixels() + at * 2;
  if (tile == nullptr) {
    for (int r = 0; r < 16; ++r, dst += row)
      std::fill_n(reinterpret_cast<uint16_t*>(dst), 16, missing);
    return;
  }
  const uint8_t* src = tile->Pixels();
#pragma GCC unroll 16
  for (int r = 0; r < 16; ++r, dst += row) std::memcpy(dst, src + r * 32, 32);
}

int PutImageTransparent(int32_t x, int32_t y, const MemoryImage* image) {
  if (draw_target.pixels == nullptr) return draw_code::kNoTarget;
  if (image == nullptr) return draw_code::kNoImage;
  Span s;
  if (!ClipImage(x, y, image->width, image->height, &s)) return draw_code::kOk;
  const int bytes = DrawableBytes();
  if (bytes == 0) return draw_code::kOk;
  const int64_t target_row = int64_t{draw_target.width} * bytes;
  const uint8_t* src = image->Pixels() + int64_t{s.start} * bytes;
  uint8_t* dst = TargetPixel(s.x, s.y, bytes);
  if (bytes == 2) {
    // The screen's depth: the case every frame runs, kept tight.
    for (int32_t r = 0; r < s.rows; ++r) {
      const auto* in = reinterpret_cast<const uint16_t*>(src);
      auto* out = reinterpret_cast<uint16_t*>(dst);
      for (int32_t c = 0; c < s.columns; ++c)
        out[c] = in[c] != 0 ? in[c] : out[c];  // a select, so it vectorises
      src += int64_t{s.advance} * 2;
      dst += target_row;
    }
    return draw_code::kOk;
  }
  for (int32_t r = 0; r < s.rows; ++r) {
    for (int32_t c = 0; c < s.columns; ++c) {
      const uint8_t* in = src + int64_t{c} * bytes;
      bool zero = true;
      for (int b = 0; b < bytes; ++b) zero = zero && in[b] == 0;
      if (!zero) std::memcpy(dst + int64_t{c} * bytes, in, bytes);
    }
    src += int64_t{s.advance} * bytes;
    dst += target_row;
  }
  return draw_code::kOk;
}

int PutMask(int32_t x, int32_t y, const MaskImage* mask, uint32_t colour) {
  if (draw_target.pixels == nullptr) return draw_code::kNoTarget;
  if (mask == nullptr) return draw_code::kNoImage;
  const DrawTarget& t = draw_target;
  if (mask->width == 16 && t.depth == 16 && x >= 0 &&
      int64_t{x} <= int64_t{t.clip_x2} - t.clip_x1 - 15) {
    // A glyph of the font wholly across the clip, every letter of the
    // status line: its sixteen columns a row go eight at a time.
    const int64_t r0 = std::max<int64_t>(0, -int64_t{y});
    const int64_t r1 =
        std::min<int64_t>(mask->height, int64_t{t.clip_y2} - t.clip_y1 + 1 - y);
    if (r0 >= r1) return draw_code::kOk;
    const int64_t target_row = int64_t{t.width} * 2;
    const uint8_t* src = mask->Pixels() + r0 * 16;
    uint8_t* dst = TargetPixel(t.clip_x1 + x, 0, 2) +
                   (int64_t{t.clip_y1} + y + r0) * target_row;
    const auto value = static_cast<uint16_t>(colour);
    for (int64_t r = r0; r < r1; ++r, src += 16, dst += target_row)
      MaskRow16(dst, src, value);
    return draw_code::kOk;
  }
  Span s;
  if (!ClipImage(x, y, mask->width, mask->height, &s)) return draw_code::kOk;
  const int bytes = DrawableBytes();
  if (bytes == 0) return draw_code::kOk;
  const int64_t target_row = int64_t{draw_target.width} * bytes;
  const uint8_t* src = mask->Pixels() + s.start;
  uint8_t* dst = TargetPixel(s.x, s.y, bytes);
  for (int32_t r = 0; r < s.rows; ++r) {
    if (bytes == 2) {
      auto* out = reinterpret_cast<uint16_t*>(dst);
      const auto value = static_cast<uint16_t>(colour);
      for (int32_t c = 0; c < s.columns; ++c)
        out[c] = src[c] != 0 ? value : out[c];  // a select, so it vectorises
    } else {
      for (int32_t c = 0; c < s.columns; ++c)
        if (src[c] != 0) StorePixel(dst + int64_t{c} * bytes, colour, bytes);
    }
    src += s.advance;
    dst += target_row;
  }
  return draw_code::kOk;
}

void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  const DrawTarget& t = draw_target;
  if (t.pixels == nullptr) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Wide sums so a far-off rectangle cannot wrap round into view.
  int64_t l = int64_t{x1} + t.clip_x1, r = int64_t{x2} + t.clip_x1;
  int64_t top = int64_t{y1} + t.clip_y1, bottom = int64_t{y2} + t.clip_y1;
  if (r < t.clip_x1 || bottom < t.clip_y1 || l > t.clip_x2 || top > t.clip_y2)
    return;
  l = std::max<int64_t>(l, t.clip_x1);
  top = std::max<int64_t>(top, t.clip_y1);
  r = std::min<int64_t>(r, t.clip_x2);
  bottom = std::min<int64_t>(bottom, t.clip_y2);
  const int bytes = DrawableBytes();
  if (bytes == 0) return;
  for (int64_t y = top; y <= bottom; ++y) {
    uint8_t* row =
        TargetPixel(static_cast<int32_t>(l), static_cast<int32_t>(y), bytes);
    if (bytes == 2) {
      std::fill_n(reinterpret_cast<uint16_t*>(row), r - l + 1,
                  static_cast<uint16_t>(colour));
    } else {
      for (int64_t x = l; x <= r; ++x)
        StorePixel(row + (x - l) * bytes, colour, bytes);
    }
  }
}

void DrawBigText(int32_t x, int32_t y, std::string_view text, int32_t rgb) {
  const uint32_t colour = ColourFromRGB(rgb);
  // Texts are length-prefixed strings of at most 255 characters.
  if (text.size() > 255) text = text.substr(0, 255);
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    const MaskImage* glyph = Glyph(c);
    if (glyph != nullptr) PutMask(x, y, glyph, colour);
    x += Advance(c);
  }
}

int32_t BigTextWidth(std::string_view text) {
  int32_t width = 0;
  for (const char ch : text) width += Advance(static_cast<uint8_t>(ch));
  return width;
}

}  // namespace qz
