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
// `count` pixels of `image` from its pixel `first` on, in memory order, into
// the target's pixels from (x, y) on in memory order, so that a row of the
// target carries on from where the one above ended. Only on a clip that
// takes whole rows of the target; cut to the image and to the clip.
int PutPixelRun(int32_t x, int32_t y, const MemoryImage* image, int64_t first,
                int64_t count);
// A 16 x 16 tile into a 2-byte `canvas` (not the target): its rows go
// `pitch` pixels apart from the canvas's pixel `at` on, which the caller
// keeps inside. A missing tile is filled with `missing`.
void PutTileInto(MemoryImage* canvas, int64_t at, int32_t pitch,
                 const MemoryImage* tile, uint16_t missing);
// Copies the pixels that are not 0 (every byte of the pixel zero).
int PutImageTransparent(int32_t x, int32_t y, const MemoryImage* image);
// Sets `colour` (a pixel value of the target) wherever the mask is not 0.
int PutMask(int32_t x, int32_t y, const MaskImage* mask, uint32_t colour);
// Corners inclusive, in either order.
void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
// Text in the bitmap font; `rgb` is 0x00RRGGBB. Codes up to 94 advance 16
// pixels, the rest ("_", the lower-case letters) 8, whatever the glyph
// looks like.
void DrawBigText(int32_t x, int32_t y, std::string_view text, int32_t rgb);
// The pixels DrawBigText's advances give `text`.
int32_t BigTextWidth(std::string_view text);

}  // namespace qz
