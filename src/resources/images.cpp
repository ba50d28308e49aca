#include "resources/images.hpp"

#include <cstring>
#include <vector>

#include "base/text.hpp"
#include "platform/dir_search.hpp"
#include "platform/draw.hpp"
#include "platform/files.hpp"
#include "resources/listings.hpp"
#include "resources/pack.hpp"

namespace qz {

TileImages tile_images;

namespace {

constexpr int kTileSide = 16;
constexpr int kTilePixels = kTileSide * kTileSide;
constexpr uint32_t kHeaderBytes = 18;
// The most a tile file can hold that the loader reads: header, the longest
// image ID, the largest colour map (65535 entries of up to 32 bytes) and 32-bit
// pixels. A longer file is no tile, and is not read at all.
constexpr size_t kLongestTileFile =
    kHeaderBytes + 255 + size_t{65535} * 32 + kTilePixels * 4;

struct TgaHeader {
  uint8_t id_length = 0;
  uint8_t colour_map_type = 0;
  uint8_t image_type = 0;
  uint16_t map_first = 0;
  uint16_t map_length = 0;
  uint8_t map_entry_bits = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t depth = 0;
};

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool ReadHeader(ByteStream& stream, TgaHeader* h) {
  uint8_t b[kHeaderBytes];
  if (!StreamRead(stream, b, kHeaderBytes)) return false;
  h->id_length = b[0];
  h->colour_map_type = b[1];
  h->image_type = b[2];
  h->map_first = Le16(b + 3);
  h->map_length = Le16(b + 5);
  h->map_entry_bits = b[7];
  h->width = Le16(b + 12);
  h->height = Le16(b + 14);
  h->depth = b[16];
  return true;
}

uint32_t Bgr(const uint8_t* p) {
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}
uint32_t Bgra(const uint8_t* p) { return uint32_t{p[3]} << 24 | Bgr(p); }

// Converts 0xAARRGGBB colours (after the scheme) into the image's pixels.
void StorePixels(MemoryImage* image, const uint32_t* colours, int count,
                 ColourScheme scheme) {
  uint8_t* out = image->Pixels();
  for (int i = 0; i < count; ++i) {
    const uint16_t v = Rgb565(SchemeColour(colours[i], scheme));
    std::memcpy(out + i * 2, &v, 2);
  }
}

// The 256 colours of a tile file: read as its header describes them. A file
// may carry a map of fewer entries than 256 or of 32-bit entries; an index
// the map does not reach shows black.
bool ReadColourMap(ByteStream& stream, const TgaHeader& h, uint32_t map[256],
                   bool* usable) {
  const int entry_bytes = (h.map_entry_bits + 7) / 8;
  std::vector<uint8_t> bytes(size_t{h.map_length} * entry_bytes);
  if (!bytes.empty() &&
      !StreamRead(stream, bytes.data(), static_cast<uint32_t>(bytes.size())))
    return false;
  *usable = entry_bytes == 3 || entry_bytes == 4;
  if (!*usable) return true;
  for (int i = 0; i < 256; ++i) {
    const int e = i - h.map_first;
    map[i] =
        e >= 0 && e < h.map_length ? Bgr(&bytes[size_t(e) * entry_bytes]) : 0;
  }
  return true;
}

// The colours of a tile file, or false when the file cannot serve as a
// tile: not 16x16, compressed, a depth other than 8 (with a colour map), 24
// or 32, or shorter than its header says.
bool DecodeTileFile(ByteStream& stream, uint32_t colours[kTilePixels]) {
  TgaHeader h;
  if (!ReadHeader(stream, &h)) return false;
  if (h.width != kTileSide || h.height != kTileSide) return false;
  if (h.image_type & 8) return false;  // run-length coded
  if (!StreamSkip(stream, h.id_length)) return false;
  uint32_t map[256] = {};
  bool map_usable = false;
  if (h.colour_map_type == 1 && !ReadColourMap(stream, h, map, &map_usable))
    return false;
  switch (h.depth) {
    case 8: {
      if (!map_usable) return false;
      uint8_t index[kTilePixels];
      if (!StreamRead(stream, index, kTilePixels)) return false;
      for (int i = 0; i < kTilePixels; ++i) colours[i] = map[index[i]];
      return true;
    }
    case 24: {
      uint8_t px[kTilePixels * 3];
      if (!StreamRead(stream, px, sizeof px)) return false;
      for (int i = 0; i < kTilePixels; ++i) colours[i] = Bgr(px + i * 3);
      return true;
    }
    case 32: {
      uint8_t px[kTilePixels * 4];
      if (!StreamRead(stream, px, sizeof px)) return false;
      for (int i = 0; i < kTilePixels; ++i) colours[i] = Bgra(px + i * 4);
      return true;
    }
    default:
      return false;
  }
}

MemoryImage* BlackTile() {
  MemoryImage* image = NewMemoryImage(kTileSide, kTileSide);
  if (image != nullptr) std::memset(image->Pixels(), 0, kTilePixels * 2);
  return image;
}

// Cover frame k is the block moved up by k - 1 pixels, the rows leaving at
// the top coming back at the bottom. Composed through the drawing target,
// which is put back afterwards so nothing is ever drawn into a freed cover.
MemoryImage* CoverFrame(int k, const MemoryImage* block) {
  MemoryImage* image = BlackTile();
  if (image == nullptr) return nullptr;
  const DrawTarget before = draw_target;
  SetDrawTarget(kTileSide, kTileSide, 16, image->Pixels());
  PutImage(0, 1 - k, block);
  PutImage(0, 17 - k, block);
  draw_target = before;
  return image;
}

std::string TileFileName(int code) {
  return std::string(TileName(code)) + ".tga";
}

}  // namespace

uint32_t SchemeColour(uint32_t colour, ColourScheme scheme) {
  if (scheme == kNoScheme) return colour;
  const auto index = [scheme](int shift) { return (scheme >> shift) & 0x0F; };
  switch (colour) {
    case kKeyWhite:
      return SchemePalette[index(16)];
    case kKeyMagenta:
      return SchemePalette[index(8)];
    case kKeyPurple:
      return SchemePalette[index(0)];
    default:
      return colour;
  }
}

MemoryImage* LoadPackImage(std::string_view name, ColourScheme scheme) {
  ByteStream stream;
  if (!OpenPackEntry(name, &stream)) return nullptr;
  return DecodePackImage(stream, scheme);
}

MemoryImage* DecodePackImage(ByteStream& stream, ColourScheme scheme) {
  TgaHeader h;
  MemoryImage* image = nullptr;
  if (ReadHeader(stream, &h)) image = NewMemoryImage(h.width, h.height);
  if (image != nullptr) {
    // The pack's pictures are ours: always 32 bits, top row first.
    const int count = h.width * h.height;
    std::vector<uint8_t> px(size_t(count) * 4);
    if (StreamRead(stream, px.data(), static_cast<uint32_t>(px.size()))) {
      std::vector<uint32_t> colours(count);
      for (int i = 0; i < count; ++i) colours[i] = Bgra(&px[size_t(i) * 4]);
      StorePixels(image, colours.data(), count, scheme);
    } else {
      FreeImage(image);
    }
  }
  FreeStream(stream);
  return image;
}

namespace {

// The folder LoadFolderTile reads a tileset's pictures from, ending in "/".
std::string TilesetFolder(const std::string& folder) {
  std::string dir = ResolveReadableNoCase(folder);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// The picture `file_name` of `dir`, as a tile, into `colours`.
bool ReadFolderTile(const std::string& dir, const std::string& file_name,
                    uint32_t colours[kTilePixels]) {
  const std::string found = FindFileNoCase(dir, file_name);
  ByteStream stream;
  const bool usable = !found.empty() &&
                      ReadFileStream(dir + found, &stream, kLongestTileFile) &&
                      DecodeTileFile(stream, colours);
  FreeStream(stream);
  return usable;
}

}  // namespace

MemoryImage* LoadFolderTile(const std::string& folder,
                            const std::string& file_name, ColourScheme scheme) {
  uint32_t colours[kTilePixels];
  const bool usable = ReadFolderTile(TilesetFolder(folder), file_name, colours);
  MemoryImage* image = usable ? NewMemoryImage(kTileSide, kTileSide) : nullptr;
  if (image == nullptr) return LoadPackImage(file_name, scheme);
  StorePixels(image, colours, kTilePixels, scheme);
  return image;
}

bool HoldsTilePicture(const std::string& folder) {
  const std::string dir = TilesetFolder(folder);
  // One look at the folder for names of tiles, then the loader's own reading
  // of each: a wrong size or a damaged file is no picture it would show.
  std::vector<int> named;
  SearchRec rec;
  if (FindFirst(dir + "*.tga", attr::kArchive, rec) != 0) return false;
  do {
    if ((rec.attributes & attr::kDirectory) != 0) continue;
    const std::string upper = UpperText(rec.name);
    for (int t = 1; t <= kTileCount; ++t)
      if (upper == UpperText(TileFileName(t))) named.push_back(t);
  } while (FindNext(rec) == 0);
  FindClose(rec);
  uint32_t colours[kTilePixels];
  for (const int t : named)
    if (ReadFolderTile(dir, TileFileName(t), colours)) return true;
  return false;
}

void LoadTileset(ColourScheme scheme) {
  if (tile_images.loaded) FreeTileset();
  // An empty or stale choice means the built-in set.
  const ListEntry* set = nullptr;
  if (listings.selected_tileset >= 1 &&
      listings.selected_tileset <= listings.tilesets.count())
    set = &listings.tilesets[listings.selected_tileset];
  const bool built_in =
      set == nullptr || set->internal != 0 || set->file_name == "*";
  for (int t = 1; t <= kTileCount; ++t) {
    const std::string name = TileFileName(t);
    MemoryImage* image = built_in
                             ? LoadPackImage(name, scheme)
                             : LoadFolderTile(set->file_name, name, scheme);
    // The view and the editor may count on every tile; a picture missing
    // from the pack shows as black rather than as whatever was there before.
    if (image != nullptr &&
        (image->width != kTileSide || image->height != kTileSide))
      FreeImage(image);
    tile_images.tile[t] = image != nullptr ? image : BlackTile();
  }
  for (int k = 1; k <= kCoverCount; ++k)
    tile_images.cover[k] = CoverFrame(k, tile_images.tile[tile::kBlock]);
  tile_images.loaded = true;
  ++tile_images.generation;
}

void FreeTileset() {
  for (auto*& image : tile_images.tile)
    if (image != nullptr) FreeImage(image);
  for (auto*& image : tile_images.cover)
    if (image != nullptr) FreeImage(image);
  tile_images.loaded = false;
  ++tile_images.generation;
}

}  // namespace qz
