// Pictures: the pack's TGA pictures as RGB565 images, a cave's 81 tile
// images and 8 cover images from the built-in set or a tileset folder, and
// the colour schemes that give every cave its own colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/streams.hpp"
#include "base/tiles.hpp"
#include "platform/display.hpp"

namespace qz {

// A scheme holds three palette indices: bits 16..23, 8..15 and 0..7. The
// value -1 leaves every colour as painted.
using ColourScheme = int32_t;
inline constexpr ColourScheme kNoScheme = -1;

constexpr ColourScheme MakeScheme(int first, int second, int third) {
  return (first & 0xFF) << 16 | (second & 0xFF) << 8 | (third & 0xFF);
}

// The sixteen colours a scheme chooses from, 0x00RRGGBB.
inline constexpr std::array<uint32_t, 16> SchemePalette = {
    0x000000, 0xFFFFFF, 0x7F1A1A, 0xB6FAFA, 0xD27DED, 0x6ACF6F,
    0x4F44D8, 0xFBFB7E, 0xD89C5B, 0x7F4800, 0xF47774, 0x575757,
    0x909090, 0xB7FBBF, 0xA397FF, 0xC0C0C0};

// The painted colours a scheme replaces: white by the first index, magenta
// by the second, purple by the third.
inline constexpr uint32_t kKeyWhite = 0x00FFFFFF;
inline constexpr uint32_t kKeyMagenta = 0x00FF00FF;
inline constexpr uint32_t kKeyPurple = 0x00800080;

// `colour` as a 32-bit pixel value (alpha in the top byte) after the scheme.
// A pixel with a non-zero alpha byte is never a key colour. An index above
// 15 is taken modulo 16, so no scheme reads outside the palette.
uint32_t SchemeColour(uint32_t colour, ColourScheme scheme);
// 0x..RRGGBB to RGB565, whatever the display's own format.
constexpr uint16_t Rgb565(uint32_t c) {
  return static_cast<uint16_t>(((c >> 19) & 0x1F) << 11 |
                               ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
}

// A picture of the pack (name in any case) as a new RGB565 image the caller
// frees; nullptr when the pack has no such picture or it is damaged.
MemoryImage* LoadPackImage(std::string_view name, ColourScheme scheme);
// The same from a picture's bytes as the pack holds them (the stream is
// freed); for tools that read pictures built from the sources.
MemoryImage* DecodePackImage(ByteStream& stream, ColourScheme scheme);
// A 16x16 tile from `folder` (a folder of the program directory), the file
// name matched without regard to case; any file that cannot be used as a
// tile gives the pack's picture of the same name instead.
MemoryImage* LoadFolderTile(const std::string& folder,
                            const std::string& file_name, ColourScheme scheme);
// Whether LoadFolderTile would take at least one tile picture from `folder`
// rather than the pack's: what makes a folder a tileset.
bool HoldsTilePicture(const std::string& folder);

inline constexpr int kCoverCount = 8;

// The running cave's pictures, indexed by tile code 1..81 and by cover
// frame 1..8; slot 0 is never used. Every slot is filled between
// LoadTileset and FreeTileset (a picture the pack lacks shows as black).
struct TileImages {
  MemoryImage* tile[kTileCount + 1] = {};
  MemoryImage* cover[kCoverCount + 1] = {};
  bool loaded = false;
  // Counts loads and releases, so a drawing that keeps pictures made from
  // these knows they are stale even where a new image has an old address.
  uint32_t generation = 0;
};
extern TileImages tile_images;

inline const MemoryImage* TileImage(int code) {
  return code >= 1 && code <= kTileCount ? tile_images.tile[code] : nullptr;
}
inline const MemoryImage* CoverImage(int frame) {
  return frame >= 1 && frame <= kCoverCount ? tile_images.cover[frame]
                                            : nullptr;
}

// Loads the selected tileset recoloured by `scheme` (a set still loaded is
// released first) and builds the cover images from the block.
void LoadTileset(ColourScheme scheme);
void FreeTileset();

}  // namespace qz
