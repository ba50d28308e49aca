/*
 * Checks how tile pictures become 16-bit images: recolouring by a scheme, loading from the pack or
 * a tileset folder, and building the whole tileset with its cover images. Most tests write small
 * TGA files, put together field by field, into a temporary tileset folder and compare single
 * pixels of the result. Where a file cannot be used, the outcome is compared with the pack's own
 * tile under the same scheme. The tileset list, the chosen set and the program directory are
 * global, so the fixture sets them before each test and puts the list and choice back afterwards.
 */
#include "resources/images.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files.hpp"
#include "resources/listings.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

constexpr ColourScheme kEditorScheme = 0x010B08;  // white, grey, brown

// Rows follow each other without padding, two bytes a pixel. Nothing checks x and y, so they must
// lie inside the image.
uint16_t PixelAt(const MemoryImage* image, int x, int y) {
  uint16_t v;
  std::memcpy(&v, image->Pixels() + (y * image->width + x) * 2, 2);
  return v;
}

// False when either image is null, so a failed load never counts as a match.
bool SamePixels(const MemoryImage* a, const MemoryImage* b) {
  return a != nullptr && b != nullptr && a->width == b->width &&
         a->height == b->height &&
         std::memcmp(a->Pixels(), b->Pixels(),
                     size_t(a->width) * a->height * 2) == 0;
}

// A TGA as the tile loader reads it: 18-byte header, an optional colour map,
// then the pixel bytes, top row first.
struct Tga {
  int width = 16, height = 16, depth = 32;
  uint8_t image_type = 2;
  std::vector<uint8_t> id;
  std::vector<uint8_t> colour_map;  // present when not empty
  int map_entries = 256;
  int map_entry_bits = 24;
  std::vector<uint8_t> pixels;

  // Writes the fields as they stand and does not compare them with the real amount of data. The
  // tests rely on this to build files that announce more than they hold.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b(18, 0);
    // Room for all of it at once; growing while inserting draws a false
    // -Warray-bounds from GCC 12 at -O3.
    b.reserve(b.size() + id.size() + colour_map.size() + pixels.size());
    // The ID's length has a single byte, so an ID may have at most 255 bytes.
    b[0] = static_cast<uint8_t>(id.size());
    b[1] = colour_map.empty() ? 0 : 1;
    b[2] = image_type;
    // Two bytes, low one first: 256 entries become 00 01.
    b[5] = static_cast<uint8_t>(map_entries);
    b[6] = static_cast<uint8_t>(map_entries >> 8);
    b[7] = static_cast<uint8_t>(map_entry_bits);
    b[12] = static_cast<uint8_t>(width);
    b[13] = static_cast<uint8_t>(width >> 8);
    b[14] = static_cast<uint8_t>(height);
    b[15] = static_cast<uint8_t>(height >> 8);
    b[16] = static_cast<uint8_t>(depth);
    // Bit 5 puts the origin at the top left. Without it, TGA rows run from the bottom up.
    b[17] = 0x20;
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), colour_map.begin(), colour_map.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

// A 32-bit tile whose first pixels are `first` (0xAARRGGBB), the rest black.
Tga Tile32(const std::vector<uint32_t>& first, int w = 16, int h = 16) {
  Tga t;
  t.width = w;
  t.height = h;
  t.pixels.assign(size_t(w) * h * 4, 0);
  // Taking 0xAARRGGBB from its low byte gives B, G, R, A, the order TGA stores. `first` must not
  // hold more than w x h colours.
  for (size_t i = 0; i < first.size(); ++i)
    for (int k = 0; k < 4; ++k)
      t.pixels[i * 4 + k] = static_cast<uint8_t>(first[i] >> (8 * k));
  return t;
}

TEST(SchemeColourTest, KeyColoursTakeTheirPaletteEntries) {
  // Each key colour reads one byte of the scheme as a palette index: white the top one, magenta
  // the middle, purple the lowest. Under 0x010B08 these are entries 1, 11 and 8, shown as FFFFFF,
  // 575757 and D89C5B.
  struct Case {
    uint32_t colour;
    // Scheme 0 is a real scheme that picks entry 0, black, for the keys. kNoScheme leaves them as
    // they are.
    ColourScheme scheme;
    uint32_t shown;
  } cases[] = {
      {kKeyWhite, kEditorScheme, 0xFFFFFF},
      {kKeyMagenta, kEditorScheme, 0x575757},
      {kKeyPurple, kEditorScheme, 0xD89C5B},
      {0x123456, kEditorScheme, 0x123456},
      {kKeyWhite, kNoScheme, 0xFFFFFF},
      {kKeyMagenta, kNoScheme, 0xFF00FF},
      {kKeyWhite, 0, 0x000000},
      {kKeyPurple, 0, 0x000000},
      // A painted alpha byte keeps the colour, whatever the scheme.
      {0x12FF00FF, kEditorScheme, 0x12FF00FF},
      {0xFFFFFFFF, 0, 0xFFFFFFFF},
      // Indices past the palette wrap round: 17 is 1, 0xFF is 15.
      {kKeyWhite, 0x110000, 0xFFFFFF},
      {kKeyPurple, 0x0000FF, 0xC0C0C0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SchemeColour(c.colour, c.scheme), c.shown)
        << std::hex << c.colour << " under " << c.scheme;
  // Red and blue keep their top 5 bits and green its top 6. For 0x575757 that is 10, 21 and 10,
  // which pack to 0x52AA.
  EXPECT_EQ(Rgb565(0xFFFFFF), 0xFFFF);
  EXPECT_EQ(Rgb565(0x575757), 0x52AA);
  EXPECT_EQ(Rgb565(0xD89C5B), 0xDCEB);
  EXPECT_EQ(Rgb565(0x12FF00FF), 0xF81F);  // the alpha byte plays no part
}

TEST(PackImageTest, LoadsByNameInAnyCaseAndNothingForUnknownNames) {
  MemoryImage* rock = LoadPackImage("04-ROCK.TGA", kNoScheme);
  // The pixel size is read through this pointer next, so a null must end the test here.
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->width, 16);
  EXPECT_EQ(rock->height, 16);
  MemoryImage* same = LoadPackImage("04-rock.tga", kNoScheme);
  EXPECT_TRUE(SamePixels(rock, same));
  EXPECT_EQ(LoadPackImage("no-such-picture.tga", kNoScheme), nullptr);
  FreeImage(rock);
  FreeImage(same);
}

// The member initialisers save the global list and choice while the object is being built, before
// SetUp replaces them. `root` has to stay declared before `set`, which is made from its path.
struct TilesetTest : ::testing::Test {
  testing::TempFolder root;
  std::filesystem::path set = root.path / "MySet";
  FileList saved_list = listings.tilesets;
  int saved_selected = listings.selected_tileset;

  void SetUp() override {
    std::filesystem::create_directory(set);
    SetProgramDirectory(root.Dir());
    // The choice counts from 1: entry 1 is the folder MySet, entry 2 the built-in set, marked by
    // *.
    listings.tilesets.entries = {{"MYSET   ", "MySet", 0},
                                 {"DEFAULT ", "*", 1}};
    listings.selected_tileset = 1;
  }
  void TearDown() override {
    // Runs even when a test stopped halfway, so a loaded tileset does not carry over into the next
    // test.
    FreeTileset();
    listings.tilesets = saved_list;
    listings.selected_tileset = saved_selected;
    SetProgramDirectory("");
  }
  // The stream closes on return, so the file is complete before a test loads it. An existing file
  // of that name is replaced.
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(set / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              std::streamsize(bytes.size()));
  }
  // The caller owns the image and has to pass it to FreeImage.
  MemoryImage* Folder(const std::string& name,
                      ColourScheme scheme = kNoScheme) {
    return LoadFolderTile("MySet", name, scheme);
  }
};

TEST_F(TilesetTest, FolderRockIsRecolouredByTheScheme) {
  Put("04-rock.tga",
      Tile32({kKeyWhite, kKeyMagenta, kKeyPurple, 0x12FF00FF, 0x00102030})
          .Bytes());
  MemoryImage* rock = Folder("04-rock.tga", kEditorScheme);
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(PixelAt(rock, 0, 0), 0xFFFF);
  EXPECT_EQ(PixelAt(rock, 1, 0), 0x52AA);
  EXPECT_EQ(PixelAt(rock, 2, 0), 0xDCEB);
  EXPECT_EQ(PixelAt(rock, 3, 0), 0xF81F);  // alpha set: still magenta
  EXPECT_EQ(PixelAt(rock, 4, 0), Rgb565(0x102030));
  FreeImage(rock);

  // Under scheme 0 both keys turn black, while kNoScheme further down keeps magenta as 0xF81F. The
  // two must not be taken for the same thing.
  rock = Folder("04-rock.tga", 0);
  EXPECT_EQ(PixelAt(rock, 0, 0), 0x0000);
  EXPECT_EQ(PixelAt(rock, 1, 0), 0x0000);
  FreeImage(rock);
  rock = Folder("04-rock.tga", kNoScheme);
  EXPECT_EQ(PixelAt(rock, 1, 0), 0xF81F);
  FreeImage(rock);
}

TEST_F(TilesetTest, OtherDepthsAndLayouts) {
  Tga rgb;
  rgb.depth = 24;
  rgb.pixels.assign(256 * 3, 0);
  rgb.pixels[0] = 0x10, rgb.pixels[1] = 0x20, rgb.pixels[2] = 0x30;  // B, G, R
  rgb.pixels[3] = 0xFF, rgb.pixels[4] = 0xFF,
  rgb.pixels[5] = 0xFF;  // key white
  rgb.id = {'h', 'i'};   // an image ID is skipped, not read as pixels
  Put("04-rock.tga", rgb.Bytes());
  // Pixels of 24 bits have no alpha byte, so key white is still replaced, here by black. The
  // ordinary colour beside it is untouched.
  MemoryImage* image = Folder("04-rock.tga", 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelAt(image, 0, 0), Rgb565(0x302010));
  EXPECT_EQ(PixelAt(image, 1, 0), 0x0000);
  FreeImage(image);

  Tga indexed;
  indexed.depth = 8;
  indexed.image_type = 1;
  indexed.colour_map.assign(768, 0);
  // Entries are three bytes in the order B, G, R, so the red of entry 7 is byte 3 x 7 + 2 = 23.
  indexed.colour_map[3 * 7 + 2] = 0xC0;  // entry 7: red 0xC0
  indexed.colour_map[3 * 9 + 0] = 0xFF, indexed.colour_map[3 * 9 + 1] = 0x00,
                             indexed.colour_map[3 * 9 + 2] =
                                 0xFF;  // entry 9: magenta
  indexed.pixels.assign(256, 7);
  // The last pixel of the tile. Reading it back at (15, 15) shows that the pixels were taken from
  // the right place up to the end.
  indexed.pixels[255] = 9;
  Put("05-sand.tga", indexed.Bytes());
  image = Folder("05-sand.tga", kEditorScheme);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelAt(image, 0, 0), Rgb565(0xC00000));
  // Key colours also count when they come from the colour map: entry 9 is magenta and is shown as
  // 575757.
  EXPECT_EQ(PixelAt(image, 15, 15), 0x52AA);
  FreeImage(image);

  // A map of only two entries: the pixels follow right after it.
  indexed.colour_map = {0, 0, 0, 0x30, 0x20, 0x10};
  // The map now takes 6 bytes, so the pixels begin at 18 + 6 = 24. A loader that always skipped
  // 768 bytes would run past the end.
  indexed.map_entries = 2;
  indexed.pixels.assign(256, 1);
  indexed.pixels[1] = 200;  // beyond the map: black
  Put("03-wall.tga", indexed.Bytes());
  image = Folder("03-wall.tga");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelAt(image, 0, 0), Rgb565(0x102030));
  EXPECT_EQ(PixelAt(image, 1, 0), 0x0000);
  FreeImage(image);
}

TEST_F(TilesetTest, UnusableFilesGiveTheBuiltInTile) {
  // Loaded under the same scheme as the folder's tile below, since the comparison is of recoloured
  // pixels.
  MemoryImage* built_in = LoadPackImage("04-rock.tga", kEditorScheme);
  ASSERT_NE(built_in, nullptr);
  Tga big = Tile32({kKeyWhite}, 32, 32);
  Tga short_file = Tile32({kKeyWhite});
  // 255 of the 256 pixels the header promises.
  short_file.pixels.resize(255 * 4);
  Tga high_colour = Tile32({});
  high_colour.depth = 16;
  // 256 pixels of two bytes: the size is right for this depth, so the depth itself must be what is
  // refused.
  high_colour.pixels.resize(512);
  Tga no_map;
  no_map.depth = 8;
  no_map.pixels.assign(256, 1);
  Tga short_map = no_map;
  // The header still announces 256 entries of three bytes, 768 in all, while 700 are there.
  short_map.colour_map.assign(700, 0xFF);  // 768 announced
  Tga packed = Tile32({kKeyWhite});
  packed.image_type = 10;  // run-length coded
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"32x32", big.Bytes()},
      {"one pixel short", short_file.Bytes()},
      {"16-bit", high_colour.Bytes()},
      {"8-bit without a colour map", no_map.Bytes()},
      {"colour map cut short", short_map.Bytes()},
      {"run-length coded", packed.Bytes()},
      {"header only", std::vector<uint8_t>(18, 0)},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so the name is always a valid tile name and only the
    // content can cause the fallback.
    Put("04-rock.tga", c.bytes);
    MemoryImage* image = Folder("04-rock.tga", kEditorScheme);
    EXPECT_TRUE(SamePixels(image, built_in)) << c.what;
    FreeImage(image);
  }
  // With the file gone, the result must be the same as for an unusable one.
  std::filesystem::remove(set / "04-rock.tga");
  MemoryImage* missing = Folder("04-rock.tga", kEditorScheme);
  EXPECT_TRUE(SamePixels(missing, built_in));
  FreeImage(missing);
  FreeImage(built_in);
}

TEST_F(TilesetTest, FolderWithOnlyTheRockFillsTheRestFromThePack) {
  // Tile files are found whatever the case of their names.
  Put("04-ROCK.TGA", Tile32({0x00123456}).Bytes());
  LoadTileset(kEditorScheme);
  ASSERT_TRUE(tile_images.loaded);
  // The folder's tile has to win here. The loop below skips it and expects the pack's picture for
  // the other tiles.
  EXPECT_EQ(PixelAt(TileImage(tile::kRock), 0, 0), Rgb565(0x123456));
  for (int t = 1; t <= kTileCount; ++t) {
    if (t == tile::kRock) continue;
    MemoryImage* built_in =
        LoadPackImage(std::string(TileName(t)) + ".tga", kEditorScheme);
    EXPECT_TRUE(SamePixels(TileImage(t), built_in)) << TileName(t);
    FreeImage(built_in);
  }
  // The built-in set ignores the folder.
  listings.selected_tileset = 2;
  LoadTileset(kEditorScheme);  // over a loaded set: released first
  MemoryImage* built_in = LoadPackImage("04-rock.tga", kEditorScheme);
  EXPECT_TRUE(SamePixels(TileImage(tile::kRock), built_in));
  FreeImage(built_in);
  // After this, looking up a tile or a cover gives null and not a pointer to a released image.
  FreeTileset();
  EXPECT_FALSE(tile_images.loaded);
  EXPECT_EQ(TileImage(tile::kRock), nullptr);
  EXPECT_EQ(CoverImage(1), nullptr);
}

TEST_F(TilesetTest, CoverImagesAreTheBlockScrollingUp) {
  // A block with a different colour in every row shows the shift plainly.
  std::vector<uint32_t> rows;
  // Red is y x 16 and blue x x 16. With 5 bits kept of each they become 2y and 2x, so all 256
  // pixels still differ after the conversion and a shift in either direction shows.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      rows.push_back(uint32_t(y * 16) << 16 | uint32_t(x * 16));
  Put("74-block.tga", Tile32(rows).Bytes());
  LoadTileset(kNoScheme);
  const MemoryImage* block = TileImage(tile::kBlock);
  // Cover k starts at row k - 1 of the block and wraps round: for cover 2, row 0 is the block's
  // row 1 and row 15 is its row 0. Cover 1 is the block unchanged.
  for (int k = 1; k <= kCoverCount; ++k) {
    const MemoryImage* cover = CoverImage(k);
    ASSERT_NE(cover, nullptr);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(PixelAt(cover, x, y), PixelAt(block, x, (y + k - 1) % 16))
            << "cover " << k << " at " << x << "," << y;
  }
  EXPECT_TRUE(SamePixels(CoverImage(1), block));
  EXPECT_EQ(PixelAt(CoverImage(2), 3, 0), PixelAt(block, 3, 1));
  EXPECT_EQ(PixelAt(CoverImage(2), 3, 15), PixelAt(block, 3, 0));
}

TEST_F(TilesetTest, ComposingCoversLeavesTheDrawingTargetAsItWas) {
  uint16_t screen[4] = {};
  // A small 2 x 2 target stands in for the screen, so a tileset load that leaves the target on one
  // of its own images is noticed.
  SetDrawTarget(2, 2, 16, screen);
  LoadTileset(kNoScheme);
  EXPECT_EQ(draw_target.pixels, reinterpret_cast<uint8_t*>(screen));
  // The clip edge is inclusive: width 2 ends at x = 1.
  EXPECT_EQ(draw_target.clip_x2, 1);
  // The target is global and points at a local array, so it has to be cleared before the array
  // goes out of scope.
  draw_target = DrawTarget{};
}

}  // namespace
}  // namespace qz
