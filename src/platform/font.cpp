#include "platform/font.hpp"

#include <algorithm>
#include <cstring>

#include "base/streams.hpp"

namespace qz {

GlyphTable glyph_table;

namespace {

constexpr uint32_t kSignatureBytes = 16;
constexpr uint32_t kPaletteBytes = 768;
constexpr uint32_t kUnusedHeaderBytes = 10;
constexpr uint32_t kUnusedGlyphBytes = 4;

void FreeGlyphs(GlyphTable& table) {
  for (MaskImage*& g : table.glyph)
    if (g != nullptr) FreeImage(g);
}

uint32_t Remaining(const ByteStream& s) {
  return s.position < s.bytes.size()
             ? static_cast<uint32_t>(s.bytes.size() - s.position)
             : 0;
}

}  // namespace

bool LoadFont(ByteStream& stream) {
  uint16_t width = 0;
  uint16_t height = 0;
  int32_t count = 0;
  if (!StreamSkip(stream, kSignatureBytes) || !StreamRead(stream, &width, 2) ||
      !StreamRead(stream, &height, 2) || !StreamSkip(stream, kPaletteBytes) ||
      !StreamRead(stream, &count, 4) || !StreamSkip(stream, kUnusedHeaderBytes))
    return false;
  if (width == 0 || height == 0) return false;
  // The table has room for 255 glyphs; a font announcing more keeps the
  // first 255 and the rest of the file is not read.
  count = std::clamp(count, 0, kGlyphSlots);
  const uint32_t pixels = uint32_t{width} * height;
  // A font is built whole before it replaces the one in use.
  GlyphTable fresh;
  for (int i = 1; i <= count; ++i) {
    if (Remaining(stream) < kUnusedGlyphBytes + pixels) {
      FreeGlyphs(fresh);
      return false;
    }
    MaskImage* g = NewMaskImage(width, height);
    if (g == nullptr) {
      FreeGlyphs(fresh);
      return false;
    }
    StreamSkip(stream, kUnusedGlyphBytes);
    StreamRead(stream, g->Pixels(), pixels);
    fresh.glyph[i] = g;
  }
  FreeGlyphs(glyph_table);
  glyph_table = fresh;
  return true;
}

void FreeFont() { FreeGlyphs(glyph_table); }

}  // namespace qz
