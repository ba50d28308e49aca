// The game's vocabulary: tile codes, the stored cave record, the episode and
// the running cave's planes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qz {

using TileCode = uint8_t;

// Directions are stored in cell state bytes, so they stay plain bytes.
enum Direction : uint8_t {
  kNone = 0,
  kUp = 1,
  kRight = 2,
  kDown = 3,
  kLeft = 4,
};

namespace tile {
inline constexpr TileCode kMapEmpty = 0;
inline constexpr TileCode kExit = 1;
inline constexpr TileCode kExit2 = 2;
inline constexpr TileCode kWall = 3;
inline constexpr TileCode kRock = 4;
inline constexpr TileCode kSand = 5;
inline constexpr TileCode kHero = 6;
inline constexpr TileCode kDiamond = 23;
inline constexpr TileCode kExplode1 = 31;
inline constexpr TileCode kExplode6 = 36;
inline constexpr TileCode kMagicWall = 37;
inline constexpr TileCode kSquare = 41;
inline constexpr TileCode kAmoeba = 45;
inline constexpr TileCode kSlime = 49;
inline constexpr TileCode kButterfly = 53;
inline constexpr TileCode kDiamondExplode1 = 57;
inline constexpr TileCode kDiamondExplode7 = 63;
inline constexpr TileCode kBonusLife1 = 64;
inline constexpr TileCode kBlock = 74;
inline constexpr TileCode kEmpty = 75;
inline constexpr TileCode kExpandingWall = 76;
inline constexpr TileCode kExpandingWallIcon = 77;
inline constexpr TileCode kEntrance1 = 78;
inline constexpr TileCode kEntrance4 = 81;
inline constexpr TileCode kSquareUp = 240;  // 240..243: square, preset heading
inline constexpr TileCode kButterflyUp =
    244;  // 244..247: butterfly, preset heading
}  // namespace tile

inline constexpr int kTileCount = 81;
inline constexpr int kMaxWidth = 64;
inline constexpr int kMaxHeight = 48;
inline constexpr int kPlaneSize = kMaxWidth * kMaxHeight;  // 3072
inline constexpr int kCaveCount = 20;
inline constexpr int kIntermissionFirst = 17;

// Planes are column-major with 1-based cells: (x, y) lives at (x-1)*48 + (y-1).
constexpr int CellIndex(int x, int y) { return (x - 1) * kMaxHeight + (y - 1); }
constexpr bool InPlanes(int x, int y) {
  return x >= 1 && x <= kMaxWidth && y >= 1 && y <= kMaxHeight;
}

using Plane = std::array<uint8_t, kPlaneSize>;

// One cave as stored: ten little-endian 32-bit fields, then the map plane.
struct CaveRecord {
  int32_t time = 0;
  int32_t diamonds_needed = 0;
  int32_t diamond_points = 0;
  int32_t color_scheme = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t amoeba_time = 0;
  int32_t magic_wall_time = 0;
  int32_t slime_permeability = 0;
  int32_t bonus_points = 0;
  Plane map{};

  static constexpr size_t kBytes = 3112;
  static constexpr size_t kHeaderBytes = 40;

  // The byte layout is fixed by the files, so it is written out field by field
  // rather than trusting the struct's memory layout.
  void ToBytes(uint8_t* out) const;
  static CaveRecord FromBytes(const uint8_t* in);
  friend bool operator==(const CaveRecord&, const CaveRecord&) = default;
};

struct Episode {
  std::array<CaveRecord, kCaveCount> caves{};

  static constexpr size_t kBytes = CaveRecord::kBytes * kCaveCount;  // 62240

  // Cave numbers count from 1, as everywhere in the game.
  CaveRecord& Cave(int number) { return caves[number - 1]; }
  const CaveRecord& Cave(int number) const { return caves[number - 1]; }
  void ToBytes(uint8_t* out) const;
  static Episode FromBytes(const uint8_t* in);
  friend bool operator==(const Episode&, const Episode&) = default;
};

// The running cave.
struct CaveGrid {
  int32_t width = 0;
  int32_t height = 0;
  Plane tiles{};
  Plane state{};
  Plane moved{};
  Plane cover{};

  uint8_t& Tile(int x, int y) { return tiles[CellIndex(x, y)]; }
  uint8_t& State(int x, int y) { return state[CellIndex(x, y)]; }
  uint8_t& Moved(int x, int y) { return moved[CellIndex(x, y)]; }
  // Neighbours beyond the planes read as block and are never written.
  TileCode TileAt(int x, int y) const {
    return InPlanes(x, y) ? tiles[CellIndex(x, y)] : tile::kBlock;
  }
  uint8_t StateAt(int x, int y) const {
    return InPlanes(x, y) ? state[CellIndex(x, y)] : 0;
  }
};

// Name of tile picture n (1..81), such as "03-wall"; empty outside the range.
std::string_view TileName(int code);
// "A".."P", "X1".."X4" for cave numbers 1..20; empty outside the range.
std::string_view CaveName(int number);
// The cave played after cave `number`; 0 when the episode is finished.
int NextCave(int number);
constexpr bool IsIntermission(int cave_number) {
  return cave_number >= kIntermissionFirst;
}

}  // namespace qz

namespace qz {
// The one Episode held in memory: the loaders replace it, the session plays
// from it and the editor changes it in place.
extern Episode episode;
}  // namespace qz
