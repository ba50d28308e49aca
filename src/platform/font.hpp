// The bitmap font "font.spp": one MaskImage per character code 1..255.
#pragma once

#include <cstdint>

#include "platform/display.hpp"

namespace qz {

inline constexpr char kFontFileName[] = "font.spp";

struct ByteStream;

inline constexpr int kGlyphSlots = 255;

struct GlyphTable {
  MaskImage* glyph[kGlyphSlots + 1] = {};  // [0] is never used
};
extern GlyphTable glyph_table;

// The glyph of a character code; nullptr when the font has none.
inline const MaskImage* Glyph(uint8_t code) {
  return code == 0 ? nullptr : glyph_table.glyph[code];
}

// Reads the font file's bytes. False, with the table as it was, when they
// are damaged. (The pack's own font: LoadFont() in resources/pack_loaders.)
bool LoadFont(ByteStream& stream);
void FreeFont();

}  // namespace qz
