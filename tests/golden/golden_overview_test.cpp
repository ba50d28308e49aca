// Golden frame of the whole-cave view: a cave of the largest size, 64 x 48,
// drawn whole at five pixels a cell, with the hero's ring and the outline
// of what the normal view shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/overview.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "golden.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/listings.hpp"
#include "resources/pack_loaders.hpp"
#include "test_host.hpp"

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
  testing::ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;
  host.SetStartTimeOfDay(12 * 3600 * 1000);
  host.SetRecordSound(false);
  host.SetTimeLimit(60 * 1000);
  ASSERT_TRUE(StartDevices());
  ASSERT_TRUE(LoadFont());
  LoadSounds();
  const FileList saved_episodes = listings.episodes;
  const FileList saved_tilesets = listings.tilesets;
  listings.episodes.entries = {{"QUARVEL1", "*QUARVEL1.EPI", 1}};
  listings.selected_episode = 1;
  listings.tilesets.entries.clear();
  episode.Cave(1) = LargestCave();
  for (auto* c : {&anim.hero_frame, &anim.run_frame, &anim.exit_frame,
                  &anim.diamond_frame, &anim.magic_frame, &anim.amoeba_frame,
                  &anim.square_frame, &anim.butterfly_frame, &anim.cover_frame,
                  &anim.bonus_frame})
    *c = 1;
  anim.anim_tick = 0;
  session.hero_mode = 0;
  input = InputState{};
  ASSERT_EQ(StartTickClock(512), 0);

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
  session.cave_number = 1;
  PlayCaves(1, false);
  StopTickClock();
  ReleaseSoundCopies();
  FreeFont();
  StopDevices();
  listings.episodes = saved_episodes;
  listings.tilesets = saved_tilesets;
  ASSERT_EQ(step, 3);
  testing::CheckGoldenFrames({"cave-overview"}, frames);
}

}  // namespace
}  // namespace qz
