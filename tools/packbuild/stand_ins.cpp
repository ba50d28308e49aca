/*
 * Makes placeholder bytes for a pack entry from its name alone. StandInFor tries the sound suffix,
 * the font, the tile names and then the table of fixed-size pictures, and returns the bytes with a
 * short description. Pictures go through FlatTga and the font through BlankFont. Comparisons are
 * exact and in upper case, so a lower-case name finds nothing.
 */
#include "stand_ins.hpp"

#include <string_view>
#include <utility>

#include "base/tiles.hpp"

namespace qz::packbuild {
namespace {

struct PictureSize {
  std::string_view name;
  int width;
  int height;
};

// The menu and editor pictures the game draws at fixed sizes.
constexpr PictureSize kPictures[] = {
    {"MAINSCREEN.TGA", 320, 240},      {"MAINSCREENSZEM1.TGA", 40, 21},
    {"MAINSCREENSZEM2.TGA", 40, 21},   {"MAINSCREENCIPO.TGA", 52, 19},
    {"MAINSCREENCSILL.TGA", 23, 19},   {"VXLOGO.TGA", 44, 30},
    {"HELPFRAME.TGA", 8, 8},           {"MOUSEPOINTER.TGA", 10, 19},
    {"ICON-ENEMYDIRUP.TGA", 16, 16},   {"ICON-ENEMYDIRRIGHT.TGA", 16, 16},
    {"ICON-ENEMYDIRDOWN.TGA", 16, 16}, {"ICON-ENEMYDIRLEFT.TGA", 16, 16},
    {"BLOCKFRAME.TGA", 16, 16},
};

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() &&
         std::string_view(s).substr(s.size() - tail.size()) == tail;
}

// Low byte first: 320 is 0x0140 and goes out as 0x40, 0x01.
void PutLe16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

bool IsTilePicture(const std::string& name) {
  // Tile codes start at 1 and include kTileCount itself. The tile's name is folded here because
  // entry names come in upper case.
  for (int code = 1; code <= kTileCount; ++code) {
    std::string tile(TileName(code));
    for (char& c : tile)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name == tile + ".TGA") return true;
  }
  return false;
}

// 126 blank glyphs of 16 x 8: the game can draw text, it just shows nothing.
std::vector<uint8_t> BlankFont() {
  constexpr int kWidth = 16, kHeight = 8, kGlyphs = 126;
  // A glyph takes two 16-bit values and 16 * 8 = 128 pixel bytes, 132 in all, so the font is 802 +
  // 126 * 132 = 17434 bytes long.
  constexpr size_t kHeader = 802, kGlyphBytes = 4 + kWidth * kHeight;
  std::vector<uint8_t> font(kHeader + kGlyphs * kGlyphBytes, 0);
  constexpr std::string_view kSignature = "QZ STAND-IN FONT";
  for (size_t i = 0; i < kSignature.size(); ++i)
    font[i] = static_cast<uint8_t>(kSignature[i]);
  auto put16 = [&font](size_t at, int v) {
    font[at] = static_cast<uint8_t>(v);
    font[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(16, kWidth);
  put16(18, kHeight);
  put16(788, kGlyphs);  // a 32-bit count; its upper half stays 0
  for (int g = 0; g < kGlyphs; ++g) {
    // Each glyph opens with its width and height less one, here 15 and 7. Its pixels keep the 0
    // the vector was filled with.
    put16(kHeader + g * kGlyphBytes, kWidth - 1);
    put16(kHeader + g * kGlyphBytes + 2, kHeight - 1);
  }
  return font;
}

}  // namespace

std::vector<uint8_t> FlatTga(int width, int height, uint32_t rgb) {
  // These 12 bytes, the two sizes and the two bytes pushed after them make up the 18-byte TGA
  // header. The 2 in third place means uncompressed true colour.
  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutLe16(tga, width);
  PutLe16(tga, height);
  tga.push_back(32);
  tga.push_back(0x20);  // top row first
  for (int i = 0; i < width * height; ++i) {
    // The lowest byte of `rgb` is blue, so 0x112233 is written as 33 22 11 00, the B, G, R, 0
    // order the loader reads.
    tga.push_back(static_cast<uint8_t>(rgb));
    tga.push_back(static_cast<uint8_t>(rgb >> 8));
    tga.push_back(static_cast<uint8_t>(rgb >> 16));
    tga.push_back(0);
  }
  return tga;
}

std::optional<StandIn> StandInFor(const std::string& name) {
  constexpr uint32_t kGrey = 0x606060;
  if (EndsWith(name, ".SND"))
    return StandIn{std::vector<uint8_t>(45, 0x80), "45 bytes of silence"};
  if (name == "FONT.SPP") return StandIn{BlankFont(), "126 blank glyphs"};
  if (IsTilePicture(name))
    return StandIn{FlatTga(16, 16, kGrey), "flat grey 16x16 tile"};
  for (const PictureSize& p : kPictures)
    if (name == p.name)
      return StandIn{FlatTga(p.width, p.height, kGrey),
                     "flat grey " + std::to_string(p.width) + "x" +
                         std::to_string(p.height) + " picture"};
  return std::nullopt;
}

}  // namespace qz::packbuild
