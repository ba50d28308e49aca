// The font is read from the pack, but its reader takes any bytes: a damaged
// font must leave the one in use whole, and a font that loads must hold
// exactly the glyphs its header announces, each the bytes of the file.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/streams.hpp"
#include "fuzz_target.hpp"
#include "platform/font.hpp"

namespace qz::fuzz {

inline constexpr size_t kFontHeaderBytes = 16 + 2 + 2 + 768 + 4 + 10;

inline uint32_t FontLe(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// A small font of three 2 x 2 glyphs, loaded before each input so that a
// refused input has something to leave alone.
inline std::vector<uint8_t> KnownFont() {
  std::vector<uint8_t> b(16, 'F');
  for (uint8_t v : {2, 0, 2, 0}) b.push_back(v);
  b.resize(b.size() + 768, 0);
  for (uint8_t v : {3, 0, 0, 0}) b.push_back(v);
  b.resize(b.size() + 10, 0);
  for (uint8_t g = 1; g <= 3; ++g) {
    b.resize(b.size() + 4, 0);
    b.resize(b.size() + 4, g);
  }
  return b;
}

inline const char* CheckFontFile(const uint8_t* data, size_t size) {
  ByteStream known;
  known.bytes = KnownFont();
  if (!LoadFont(known)) return "the known font did not load";
  const GlyphTable before = glyph_table;

  ByteStream stream;
  stream.bytes.assign(data, data + size);
  const bool loaded = LoadFont(stream);
  const char* broken = nullptr;
  if (!loaded) {
    for (int i = 0; i <= kGlyphSlots && broken == nullptr; ++i)
      if (glyph_table.glyph[i] != before.glyph[i])
        broken = "a refused font changed the glyphs in use";
    if (broken == nullptr &&
        (Glyph(1)->Pixels()[3] != 1 || Glyph(4) != nullptr))
      broken = "a refused font changed the glyphs in use";
  } else if (size < kFontHeaderBytes) {
    broken = "a font shorter than its header loaded";
  } else {
    const uint32_t w = FontLe(data + 16, 2), h = FontLe(data + 18, 2);
    const int32_t announced = static_cast<int32_t>(FontLe(data + 788, 4));
    const int count = std::clamp(announced, 0, kGlyphSlots);
    size_t at = kFontHeaderBytes;
    for (int i = 1; i <= kGlyphSlots && broken == nullptr; ++i) {
      const MaskImage* g = Glyph(static_cast<uint8_t>(i));
      if (i > count) {
        if (g != nullptr) broken = "a glyph the font does not announce";
        continue;
      }
      at += 4;
      if (g == nullptr || uint32_t(g->width) != w || uint32_t(g->height) != h)
        broken = "a glyph of another size than the header's";
      else if (at + size_t{w} * h > size)
        broken = "a glyph was made from bytes past the end";
      else if (std::memcmp(g->Pixels(), data + at, size_t{w} * h) != 0)
        broken = "a glyph's pixels are not the file's";
      at += size_t{w} * h;
    }
  }
  FreeFont();
  glyph_table = GlyphTable{};
  return broken;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckFontFile)
