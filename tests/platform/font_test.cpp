#include "platform/font.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "resources/pack.hpp"

namespace qz {
namespace {

void PutU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}

// A font file of `count` announced glyphs of w x h, holding `stored` of
// them; glyph i has every pixel set to i.
ByteStream FontFile(uint16_t w, uint16_t h, int32_t count, int stored) {
  std::vector<uint8_t> b(16, 'S');
  PutU16(b, w);
  PutU16(b, h);
  b.resize(b.size() + 768, 0xEE);
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8_t>(uint32_t(count) >> (8 * i)));
  b.resize(b.size() + 10, 0xEE);
  for (int g = 1; g <= stored; ++g) {
    PutU16(b, w - 1);
    PutU16(b, h - 1);
    b.resize(b.size() + size_t(w) * h, static_cast<uint8_t>(g));
  }
  ByteStream s;
  s.bytes = std::move(b);
  return s;
}

struct FontTest : ::testing::Test {
  void TearDown() override { FreeFont(); }
};

TEST_F(FontTest, LoadsEveryGlyphOfTheFile) {
  ByteStream s = FontFile(16, 8, 126, 126);
  EXPECT_EQ(s.bytes.size(), 17434u);  // the size of the game's own font
  ASSERT_TRUE(LoadFont(s));
  for (int c : {1, 65, 126}) {
    const MaskImage* g = Glyph(static_cast<uint8_t>(c));
    ASSERT_NE(g, nullptr) << c;
    EXPECT_EQ(g->width, 16);
    EXPECT_EQ(g->height, 8);
    EXPECT_EQ(g->Pixels()[0], c);
    EXPECT_EQ(g->Pixels()[127], c);
  }
  EXPECT_EQ(Glyph(127), nullptr);
  EXPECT_EQ(Glyph(0), nullptr);
}

TEST_F(FontTest, MoreThan255GlyphsKeepsTheFirst255) {
  ByteStream s = FontFile(2, 2, 300, 300);
  ASSERT_TRUE(LoadFont(s));
  ASSERT_NE(Glyph(255), nullptr);
  EXPECT_EQ(Glyph(255)->Pixels()[0], 255);
}

TEST_F(FontTest, DamagedFontLeavesTheLoadedOne) {
  ByteStream good = FontFile(16, 8, 3, 3);
  ASSERT_TRUE(LoadFont(good));
  const MaskImage* before = Glyph(2);
  std::vector<ByteStream> bad;
  bad.push_back(FontFile(16, 8, 5, 4));  // a glyph short
  bad.push_back(FontFile(0, 8, 1, 1));   // glyphs of no width
  ByteStream header_cut = FontFile(16, 8, 1, 1);
  header_cut.bytes.resize(500);
  bad.push_back(header_cut);
  bad.push_back(
      FontFile(0xFFFF, 0xFFFF, 1, 0));  // far more than the file holds
  for (ByteStream& s : bad) {
    EXPECT_FALSE(LoadFont(s));
    EXPECT_EQ(Glyph(2), before);
    EXPECT_EQ(Glyph(4), nullptr);
  }
}

}  // namespace
}  // namespace qz
