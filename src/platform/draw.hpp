// The drawing primitives. Every coordinate is relative to the top-left
// corner of the current target's clip rectangle, and everything is clipped
// to it. Image primitives answer 0 when done (visible or not), -1 without a
// target and 23 without an image.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display.hpp"

namespace qz {

// Copies every pixel, each row as one block.
int PutImage(int32_t x, int32_t y, const MemoryImage* image);
// `count` images side by side, the first at (x, y) and each 16 pixels on,
// every one as PutImage draws it; where an image is missing the 16 x 16
// cell is filled with `missing` (a pixel value of the target). Whole 16 x 16
// tiles inside the clip at the screen's depth go row by row across them all.
void PutTileRow(int32_t x, int32_t y, const MemoryImage* const* images,
                int count, uint32_t missing);
// The w x h part of `image` whose top-left pixel is (sx, sy), drawn at
// (x, y) as PutImage would draw that part alone; the part is first cut to
// the image.
int PutImagePart(int32_t x, int32_t y, const MemoryImage* image, int32_t sx,
                 int32_t sy, int32_t w, int32_t h);
// A 16 x 16 tile at (x, y) of a 2-byte `canvas` (not the target), which it
// must lie inside; a missing tile is filled with `missing`.
void PutTileInto(MemoryImage* canvas, int32_t x, int32_t y,
                 const MemoryImage* tile, uint16_t missing);
// Copies the pixels that are not 0 (every byte of the pixel zero).
int PutImageTransparent(int32_t x, int32_t y, const MemoryImage* image);
// Sets `colour` (a pixel value of the target) wherever the mask is not 0.
int PutMask(int32_t x, int32_t y, const MaskImage* mask, uint32_t colour);
// Corners inclusive, in either order.
void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
// Text in the bitmap font; `rgb` is 0x00RRGGBB. Codes up to 94 advance 16
// pixels, the rest 8, whatever the glyph looks like.
void DrawBigText(int32_t x, int32_t y, std::string_view text, int32_t rgb);

}  // namespace qz
