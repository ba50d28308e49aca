/*
 * Pins the stored form of caves and episodes, the order the caves are played in and the tile
 * names. Records are written to bytes, checked at fixed offsets and read back, so a layout that
 * changed the same way in both directions would still fail. Caves 1 to 16 are A to P and 17 to 20
 * are X1 to X4.
 */
#include "base/tiles.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qz {
namespace {

TEST(CaveRecordTest, BytesAreLittleEndianFieldsThenColumnMajorMap) {
  CaveRecord r;
  r.time = 150;
  r.diamonds_needed = 12;
  r.color_scheme = 0x010B08;
  r.width = 40;
  r.height = 22;
  r.bonus_points = -2;
  r.map[CellIndex(2, 3)] = tile::kRock;
  std::vector<uint8_t> bytes(CaveRecord::kBytes);
  r.ToBytes(bytes.data());
  EXPECT_EQ(bytes[0], 150);
  EXPECT_EQ(bytes[4], 12);
  EXPECT_EQ(bytes[12], 0x08);
  EXPECT_EQ(bytes[13], 0x0B);
  EXPECT_EQ(bytes[14], 0x01);
  EXPECT_EQ(bytes[16], 40);
  // -2 is FE FF FF FF in little-endian two's complement, so the field's first and last bytes show
  // both order and sign.
  EXPECT_EQ(bytes[36], 0xFE);
  EXPECT_EQ(bytes[39], 0xFF);
  // 40 bytes of fields, one full column of 48 cells, then two cells down: column 2, row 3 is byte
  // 90.
  EXPECT_EQ(bytes[40 + 48 + 2], tile::kRock);
  EXPECT_EQ(CaveRecord::FromBytes(bytes.data()), r);
}

TEST(EpisodeTest, RoundTripsTwentyRecords) {
  Episode e;
  for (int c = 1; c <= kCaveCount; ++c) {
    e.Cave(c).time = c * 7;
    e.Cave(c).map[kPlaneSize - 1] = static_cast<uint8_t>(c);
  }
  std::vector<uint8_t> bytes(Episode::kBytes);
  ASSERT_EQ(bytes.size(), 62240u);
  e.ToBytes(bytes.data());
  // The 20th record starts after 19 of 3112 bytes, and its first field is the time, 20 * 7 = 140.
  EXPECT_EQ(bytes[3112 * 19], 140);
  EXPECT_EQ(Episode::FromBytes(bytes.data()), e);
}

TEST(CaveOrderTest, IntermissionsFollowEveryFourthCaveAndX4EndsIt) {
  std::vector<std::string> order;
  for (int c = 1; c != 0; c = NextCave(c)) order.emplace_back(CaveName(c));
  const std::vector<std::string> expected = {
      "A", "B", "C", "D", "X1", "E", "F", "G", "H", "X2",
      "I", "J", "K", "L", "X3", "M", "N", "O", "P", "X4"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(NextCave(16), 20);
  EXPECT_EQ(NextCave(20), 0);
}

TEST(TileNamesTest, TableMatchesTheStoredNames) {
  EXPECT_EQ(TileName(1), "01-exit1");
  EXPECT_EQ(TileName(45), "45-aemoba1");
  EXPECT_EQ(TileName(73), "73-bonuslifea");
  EXPECT_EQ(TileName(77), "77-squeezewalleditoricon");
  EXPECT_EQ(TileName(81), "81-start4");
  EXPECT_EQ(TileName(0), "");
  EXPECT_EQ(TileName(82), "");
  for (int t = 1; t <= kTileCount; ++t) {
    const auto name = TileName(t);
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ((name[0] - '0') * 10 + (name[1] - '0'), t) << name;
    EXPECT_EQ(name[2], '-');
  }
}

}  // namespace
}  // namespace qz
