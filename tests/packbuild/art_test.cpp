#include "art.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "base/tiles.hpp"

namespace qz::packbuild {
namespace {

const std::filesystem::path kAssets = QZ_ASSETS_DIR;

// A failed build is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller goes on with an empty vector.
std::vector<uint8_t> Entry(const std::string& name) {
  std::string error;
  auto bytes = BuildAssetEntry(kAssets, name, &error);
  EXPECT_TRUE(bytes.has_value())
      << name << ": " << (error.empty() ? "no source" : error);
  return bytes.value_or(std::vector<uint8_t>{});
}

// Pixels as the game reads them: 0x00RRGGBB after the 18-byte header.
Picture Decode(const std::vector<uint8_t>& tga) {
  Picture p;
  if (tga.size() < 18) return p;
  p.width = tga[12] | tga[13] << 8;
  p.height = tga[14] | tga[15] << 8;
  // The bytes 56 34 12 00 (hex) become 0x123456. The bound drops an incomplete pixel at the end
  // instead of reading past it.
  for (size_t i = 18; i + 3 < tga.size(); i += 4)
    p.pixels.push_back(tga[i + 2] << 16 | tga[i + 1] << 8 | tga[i]);
  return p;
}

Picture Tile(int code) {
  return Decode(Entry(std::string(TileName(code)) + ".tga"));
}

TEST(ArtAssets, EveryPictureFontAndSoundBuildsAtTheSizeTheGameReads) {
  for (int code = 1; code <= kTileCount; ++code)
    EXPECT_EQ(Entry(std::string(TileName(code)) + ".tga").size(), 1042u)
        << TileName(code);
  const std::pair<const char*, size_t> pictures[] = {
      {"mainscreen.tga", 307218},
      {"mainscreenszem1.tga", 18 + 40 * 21 * 4},
      {"mainscreenszem2.tga", 18 + 40 * 21 * 4},
      {"mainscreencipo.tga", 18 + 52 * 19 * 4},
      {"mainscreencsill.tga", 18 + 23 * 19 * 4},
      {"vxlogo.tga", 18 + 44 * 30 * 4},
      {"helpframe.tga", 18 + 8 * 8 * 4},
      {"mousepointer.tga", 18 + 10 * 19 * 4},
      {"icon-enemydirup.tga", 1042},
      {"icon-enemydirright.tga", 1042},
      {"icon-enemydirdown.tga", 1042},
      {"icon-enemydirleft.tga", 1042},
      {"BLOCKFRAME.TGA", 1042}};
  for (const auto& [name, size] : pictures)
    EXPECT_EQ(Entry(name).size(), size) << name;
  // An 802-byte head and 126 glyph records of 132 bytes: 802 + 16632 = 17434.
  EXPECT_EQ(Entry("font.spp").size(), 17434u);
  const char* sounds[] = {
      "1sec-6khz",          "2sec-6khz",           "3sec-6khz",
      "4sec-6khz",          "5sec-6khz",           "6sec-6khz",
      "7sec-6khz",          "8sec-6khz",           "9sec-4khz",
      "converter-14khz",    "crash-11khz",         "diamond1-22khz",
      "diamond2-22khz",     "diamond3-11khz",      "eat1-22khz",
      "eat2-22khz",         "eatdiamond-11khz",    "levelinit1-22khz",
      "levelinit2-22khz",   "rock-11khz",          "startend-11khz",
      "water-4khz",         "countdownloop-11khz", "countdownall-11khz",
      "thememusic4khz-8bit"};
  for (const char* s : sounds)
    EXPECT_GE(Entry(std::string(s) + ".snd").size(), 45u) << s;
  // The pack's chunking is laid out around these two.
  EXPECT_EQ(Entry("crash-11khz.snd").size(), 17621u);
  EXPECT_EQ(Entry("thememusic4khz-8bit.snd").size(), 83621u);
}

TEST(ArtAssets, UnknownNamesHaveNoSource) {
  // An unknown name gives no bytes and no message, while a damaged source leaves a message as
  // well; Entry tells the two apart by that. The last name tries to reach a sound by its path,
  // which must not work.
  std::string error;
  EXPECT_FALSE(BuildAssetEntry(kAssets, "quarvel1.epi", &error));
  EXPECT_FALSE(BuildAssetEntry(kAssets, "99-nothing.tga", &error));
  EXPECT_FALSE(BuildAssetEntry(kAssets, "../sounds/crash-11khz.snd", &error));
  EXPECT_EQ(error, "");
}

// Every animation the view cycles must move: a frame pasted twice by mistake
// freezes it. The running hero shows only frames 4, 2, 6 of each side.
TEST(ArtAssets, AnimatedTilesChangeFromFrameToFrame) {
  // Each list holds tile codes in the order they are shown, and each code is compared with the
  // next, not the last with the first. The running hero's frames 4, 2, 6 are codes 14, 12, 16 on
  // one side and 20, 18, 22 on the other.
  const std::vector<std::vector<int>> cycles = {
      {1, 2},
      {6, 7},
      {8, 9, 10},
      {14, 12, 16},
      {20, 18, 22},
      {23, 24, 25, 26, 27, 28, 29, 30},
      {31, 32, 33, 34, 35, 36},
      {37, 38, 39, 40},
      {41, 42, 43, 44},
      {45, 46, 47, 48},
      {49, 50, 51, 52},
      {53, 54, 55},
      {57, 58, 59, 60, 61, 62, 63},
      {64, 65, 66, 67, 68, 69, 70, 71, 72, 73},
      {78, 79, 80, 81},
      {76, 77}};
  for (const auto& cycle : cycles)
    for (size_t i = 0; i + 1 < cycle.size(); ++i)
      EXPECT_NE(Tile(cycle[i]).pixels, Tile(cycle[i + 1]).pixels)
          << TileName(cycle[i]) << " and " << TileName(cycle[i + 1]);
  // The two sides of the running hero are mirror images of each other.
  Picture left = Tile(14), right = Tile(20);
  // Each row is reversed by itself; reversing all 256 pixels at once would turn the picture upside
  // down as well.
  for (int y = 0; y < 16; ++y)
    std::reverse(left.pixels.begin() + y * 16,
                 left.pixels.begin() + y * 16 + 16);
  EXPECT_EQ(left.pixels, right.pixels);
}

// Only an exact match with one of the three key colours counts: 0xFFFFFF is a key, 0xFFFFFE an
// ordinary colour. A picture without pixels uses no keys.
bool UsesKeys(const Picture& p) {
  return std::any_of(p.pixels.begin(), p.pixels.end(), [](uint32_t c) {
    return c == 0xFFFFFF || c == 0xFF00FF || c == 0x800080;
  });
}

// The cave's fabric takes the scheme's colours; the hero, diamonds and
// enemies look the same in every cave, so they must not touch a key colour.
// The running magic wall shines in colours of its own, so it never looks
// like the cave's walls (asleep, the game draws it as the wall).
TEST(ArtAssets, SchemesRecolourTheCaveButNotItsCreatures) {
  for (int code : {2, 3, 5, 74, 76})
    EXPECT_TRUE(UsesKeys(Tile(code))) << TileName(code);
  for (int code = 6; code <= 36; ++code)
    EXPECT_FALSE(UsesKeys(Tile(code))) << TileName(code);
  for (int code = 37; code <= 73; ++code)
    EXPECT_FALSE(UsesKeys(Tile(code))) << TileName(code);
  for (int code = 78; code <= 81; ++code)
    EXPECT_FALSE(UsesKeys(Tile(code))) << TileName(code);
  EXPECT_TRUE(UsesKeys(Decode(Entry("helpframe.tga"))));
}

// The overlays are cut from the title: around what changes (the eyes, the
// boot) they must match the picture under them pixel for pixel.
TEST(ArtAssets, TitleOverlaysLineUpWithTheTitle) {
  const Picture title = Decode(Entry("mainscreen.tga"));
  struct Case {
    const char* name;
    int x, y;
  };
  // x and y are where the overlay's top left corner lies on the title, which is 320 wide. Pixel
  // (3, 2) of the first overlay is compared with title pixel (40 + 2) * 320 + 79 + 3 = 13522.
  for (const Case& c : {Case{"mainscreenszem1.tga", 79, 40},
                        Case{"mainscreenszem2.tga", 79, 40},
                        Case{"mainscreencipo.tga", 98, 129}}) {
    const Picture o = Decode(Entry(c.name));
    int same = 0, differ = 0;
    for (int y = 0; y < o.height; ++y)
      for (int x = 0; x < o.width; ++x)
        (o.pixels[y * o.width + x] == title.pixels[(c.y + y) * 320 + c.x + x]
             ? same
             : differ)++;
    // The first check catches an overlay that is a plain copy of the title, the second one that is
    // cut at the wrong place. Of the 840 pixels in a 40 x 21 overlay at most 167 may differ: 673
    // is more than 4 * 167 = 668.
    EXPECT_GT(differ, 0) << c.name << " shows nothing new";
    EXPECT_GT(same, 4 * differ) << c.name << " does not sit on the title";
  }
}

// The loops the game repeats must not click where they join.
TEST(ArtAssets, LoopedSoundsJoinWithoutAJump) {
  for (const char* name :
       {"converter-14khz.snd", "water-4khz.snd", "countdownloop-11khz.snd",
        "thememusic4khz-8bit.snd"}) {
    const auto s = Entry(name);
    ASSERT_GT(s.size(), 2u);
    int inner = 0;
    long sum = 0;
    // The step from the last sample back to the first may be no larger than the largest step
    // inside the sound. The subtraction is done in int, so falling steps count at their true size.
    for (size_t i = 0; i + 1 < s.size(); ++i)
      inner = std::max(inner, std::abs(s[i + 1] - s[i]));
    for (uint8_t v : s) sum += v;
    EXPECT_LE(std::abs(s.back() - s.front()), inner) << name;
    // Unsigned 8-bit samples rest at 128; a mean away from it can click where the sound starts or
    // stops.
    EXPECT_NEAR(double(sum) / s.size(), 128.0, 1.0)
        << name << " sits off the centre line";
  }
}

TEST(ArtFont, GlyphsSitWhereTheGameReadsThemAndBlanksStayBlank) {
  const auto font = Entry("font.spp");
  ASSERT_EQ(font.size(), 17434u);
  EXPECT_EQ(font[16] | font[17] << 8, 16);
  EXPECT_EQ(font[18] | font[19] << 8, 8);
  EXPECT_EQ(font[788], 126);
  auto glyph = [&](int code) {
    // Codes count from 1, and each record has 4 bytes ahead of its 16 x 8 pixels of one byte each.
    // 'A' (65) starts at 802 + 64 * 132 + 4 = 9254, and glyph 126 ends at 17434, the end of the
    // file.
    const size_t at = 802 + size_t(code - 1) * 132 + 4;
    return std::vector<uint8_t>(font.begin() + at, font.begin() + at + 128);
  };
  auto lit = [](const std::vector<uint8_t>& g) {
    return std::count_if(g.begin(), g.end(), [](uint8_t v) { return v != 0; });
  };
  std::set<uint8_t> values;
  for (int code = 1; code <= 126; ++code)
    for (uint8_t v : glyph(code)) values.insert(v);
  EXPECT_EQ(values, (std::set<uint8_t>{0, 7, 15}));
  for (int code : {32, 34, 38, 39, 91, 95, 96, 123, 126})
    EXPECT_EQ(lit(glyph(code)), 0) << code;
  for (int code = 'A'; code <= 'Z'; ++code)
    EXPECT_GT(lit(glyph(code)), 8) << char(code);
  for (const char* s : {"0123456789", "@%/,-.:!?()"})
    for (const char* c = s; *c; ++c) EXPECT_GT(lit(glyph(*c)), 2) << *c;
  // Lower case advances 8 pixels, so it must keep to the left 8 columns.
  for (int code = 'a'; code <= 'z'; ++code) {
    const auto g = glyph(code);
    EXPECT_GT(lit(g), 4) << char(code);
    for (int y = 0; y < 8; ++y)
      for (int x = 8; x < 16; ++x) EXPECT_EQ(g[y * 16 + x], 0) << char(code);
  }
}

class ArtSource : public ::testing::Test {
 protected:
  std::filesystem::path dir_ = std::filesystem::path(::testing::TempDir()) /
                               ("qz_art_" + std::to_string(::getpid()));
  // The process id keeps programs running at the same time apart, but ids are used again, so a
  // folder left by a run that died is cleared first.
  void SetUp() override {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "tiles");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Replaces the file if it exists. The stream is a temporary that closes at the end of the
  // statement, so the text is written out before a loader opens it.
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(dir_ / "tiles" / file) << text;
  }
};

TEST_F(ArtSource, TopRowFirstInBgr0WithTheTopLeftDescriptor) {
  // t.art draws with '.' and 'r' from legend.art, so colours are shared between the folder's
  // files. In a strip the frames stand side by side with a space between: 01-a is "r." over ".g",
  // and its mirror 03-c is ".r" over "g.".
  Write("legend.art", "colour . 000000\ncolour r FF0000\n");
  Write("t.art",
        "colour g 00FF00\n"
        "frames 2 2 01-a 02-b\n"
        "r. gg\n"
        ".g rr\n"
        "mirror 03-c 01-a\n"
        "copy 04-d 03-c\n");
  std::string error;
  auto pics = LoadArtFolder(dir_ / "tiles", &error);
  ASSERT_TRUE(pics) << error;
  const auto tga = EncodeTga(pics->at("01-a"));
  // Byte 2 is type 2, uncompressed true colour; bytes 12 to 15 give the size 2 x 2, byte 16 the 32
  // bits per pixel, and 0x20 in byte 17 puts the first row at the top.
  const std::vector<uint8_t> want = {
      0, 0, 2, 0,  0,    0,   0, 0,   0, 0, 0, 0, 2,
      0, 2, 0, 32, 0x20, 0,   0, 255, 0, 0, 0, 0, 0,  // red, black
      0, 0, 0, 0,  0,    255, 0, 0};                  // black, green
  EXPECT_EQ(tga, want);
  EXPECT_EQ(pics->at("03-c").pixels,
            (std::vector<uint32_t>{0, 0xFF0000, 0x00FF00, 0}));
  EXPECT_EQ(pics->at("04-d").pixels, pics->at("03-c").pixels);
  // A tile of the wrong size is refused rather than packed.
  EXPECT_FALSE(BuildAssetEntry(dir_, "01-a.tga", &error));
  EXPECT_NE(error.find("16x16"), std::string::npos) << error;
}

TEST_F(ArtSource, DamagedSourcesNameTheFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"colour a 000000\nframes 2 2 x\naa\na\n",
       "t.art:4: row is 1 characters"},
      {"colour a 000000\nframes 2 1 x\naz\n", "t.art:3: character 'z'"},
      {"colour a 000000\nframes 1 1 x y\na|a\n",
       "t.art:3: frames are separated"},
      {"colour a 000000\nframes 1 1 x\na\nframes 1 1 x\na\n",
       "'x' is defined twice"},
      {"mirror x nowhere\n", "t.art:1: nothing is named 'nowhere'"},
      {"colour a 12345\n", "t.art:1: expected 'colour C RRGGBB'"},
      {"frames 2 3 x\n", "t.art:1: the strip ends"},
      {"paint it black\n", "t.art:1: unknown line 'paint'"},
  };
  for (const auto& [text, message] : cases) {
    Write("t.art", text);
    std::string error;
    EXPECT_FALSE(LoadArtFolder(dir_ / "tiles", &error)) << text;
    EXPECT_NE(error.find(message), std::string::npos)
        << text << " gave: " << error;
    // The entry must fail too, even where a good x comes before the damage, as in the case that
    // defines it twice.
    EXPECT_FALSE(BuildAssetEntry(dir_, "x.tga", &error)) << text;
  }
}

TEST_F(ArtSource, FontRefusesGlyphsThatMustStayBlankAndStrayValues) {
  std::filesystem::create_directories(dir_ / "font");
  // The glyphs here are 1 pixel wide, so the size alone would refuse all three. The first two
  // messages thus also fix the order of the checks: character and values are judged before the
  // size. '_' is refused even when drawn wholly blank.
  const std::pair<const char*, const char*> cases[] = {
      {"value . 0\nglyphs 1 8 _\n.\n.\n.\n.\n.\n.\n.\n.\n",
       "not a glyph the font may draw"},
      {"value . 0\nvalue x 9\nglyphs 1 8 A\nx\n.\n.\n.\n.\n.\n.\n.\n",
       "not 0/7/15"},
      {"value . 0\nglyphs 1 7 A\n.\n.\n.\n.\n.\n.\n.\n", "not 16x8 or 8x8"},
  };
  for (const auto& [text, message] : cases) {
    std::ofstream(dir_ / "font" / "font.art") << text;
    std::string error;
    EXPECT_FALSE(BuildAssetEntry(dir_, "font.spp", &error)) << text;
    EXPECT_NE(error.find(message), std::string::npos)
        << text << " gave: " << error;
  }
}

TEST_F(ArtSource, ShortSoundIsRefused) {
  std::filesystem::create_directories(dir_ / "sounds");
  std::ofstream(dir_ / "sounds" / "rock-11khz.snd") << std::string(44, '\x80');
  std::string error;
  EXPECT_FALSE(BuildAssetEntry(dir_, "rock-11khz.snd", &error));
  EXPECT_NE(error.find("45"), std::string::npos) << error;
}

}  // namespace
}  // namespace qz::packbuild
