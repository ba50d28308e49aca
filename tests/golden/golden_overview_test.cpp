// Golden frame of the whole-cave view: a cave of the largest size, 64 x 48,
// drawn whole at five pixels a cell, with the hero's ring and the outline
// of what the normal view shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/overview.hpp"
#include "game/session.hpp"
#include "golden.hpp"
#include "golden_cave.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

// Rooms of wall in a field of sand, each with something of its own, so
// every part of the picture can be told from the others.
CaveRecord LargestCave() {
  CaveRecord r;
  r.time = 300;
  r.diamonds_needed = 20;
  r.diamond_points = 10;
  r.color_scheme = 0x010B08;
  r.width = kMaxWidth;
  r.height = kMaxHeight;
  r.magic_wall_time = 20;
  r.amoeba_time = 100;
  const TileCode kinds[] = {tile::kDiamond, tile::kRock,  tile::kEmpty,
                            tile::kAmoeba,  tile::kSlime, tile::kExpandingWall};
  for (int x = 1; x <= kMaxWidth; ++x) {
    for (int y = 1; y <= kMaxHeight; ++y) {
      TileCode t = tile::kSand;
      const int rx = (x - 1) % 12, ry = (y - 1) % 10;
      if (x == 1 || y == 1 || x == kMaxWidth || y == kMaxHeight) {
        t = tile::kBlock;
      } else if ((rx == 3 || rx == 9) && ry >= 2 && ry <= 7) {
        t = ry == 5 ? tile::kMagicWall : tile::kWall;
      } else if (rx > 3 && rx < 9 && (ry == 2 || ry == 7)) {
        t = tile::kWall;
      } else if (rx > 3 && rx < 9 && ry > 2 && ry < 7) {
        t = kinds[((x - 1) / 12 + (y - 1) / 10) % 6];
      }
      r.map[CellIndex(x, y)] = t;
    }
  }
  r.map[CellIndex(30, 25)] = tile::kHero;
  r.map[CellIndex(63, 47)] = tile::kExit;
  r.map[CellIndex(20, 12)] = tile::kButterfly;
  r.map[CellIndex(44, 40)] = tile::kSquare;
  return r;
}

TEST(GoldenOverviewTest, TheLargestCaveShowsWhole) {
  testing::GoldenCaveRun run(LargestCave());
  HeadlessHost& host = run.host;

  std::map<std::string, std::vector<uint16_t>> frames;
  int step = 0;
  uint32_t next = 0;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    if (step == 0 && session.game_state == kPlaying) {
      host.AddKeyPress(now + 500, kWholeCaveKey);
      ++step;
    } else if (step == 1 && OverviewShowing()) {
      next = now + 200;
      ++step;
    } else if (step == 2 && now >= next) {
      frames["cave-overview"] = host.last_frame();
      host.AddKeyPress(now, vk::kF12);
      ++step;
    }
  });
  run.Play();
  ASSERT_EQ(step, 3);
  testing::CheckGoldenFrames({"cave-overview"}, frames);
}

}  // namespace
}  // namespace qz
