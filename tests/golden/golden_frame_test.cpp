// Golden frames: a fixed cave played through the real loop on the virtual
// clock, its frames at fixed times compared by hash with the ones on record.
// A change that is meant (new art, a new rule) is recorded again with
// scripts/renew-golden.sh, and the pictures beside the hashes show it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/session.hpp"
#include "game/view.hpp"
#include "golden.hpp"
#include "golden_cave.hpp"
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

// A cave with something of every kind in sight of the hero's start.
constexpr const char* kRows[] = {
    "########################################",
    "#......r..d.....WWWWWWWW......a.........#",
    "#......r..d.....W  q   W.....aaa........#",
    "#......r..d.....W      W......a.........#",
    "#..............MMMMMMMMMM...............#",
    "#...rrr...ddd...........................#",
    "#..............  b      .......SSSS.....#",
    "#..r.d.r.d.....          ...............#",
    "#...............................xxxx....#",
    "#.H.....................................#",
    "#..WWWWWWWWWWWWWWWW..........d.d.d.d....#",
    "#..r.r.r.r.r.r.r.r......................#",
    "#.......................................#",
    "#...............................E.......#",
    "########################################",
};

TileCode Code(char c) {
  switch (c) {
    case '#':
      return tile::kBlock;
    case '.':
      return tile::kSand;
    case ' ':
      return tile::kEmpty;
    case 'W':
      return tile::kWall;
    case 'r':
      return tile::kRock;
    case 'd':
      return tile::kDiamond;
    case 'H':
      return tile::kHero;
    case 'E':
      return tile::kExit;
    case 'M':
      return tile::kMagicWall;
    case 'q':
      return tile::kSquare;
    case 'b':
      return tile::kButterfly;
    case 'a':
      return tile::kAmoeba;
    case 'S':
      return tile::kSlime;
    case 'x':
      return tile::kExpandingWall;
    default:
      return tile::kSand;
  }
}

CaveRecord GoldenCave() {
  CaveRecord r;
  r.time = 150;
  r.diamonds_needed = 12;
  r.diamond_points = 10;
  r.bonus_points = 15;
  r.color_scheme = 0x010B08;
  r.width = 40;
  r.height = 15;
  r.amoeba_time = 120;
  r.magic_wall_time = 30;
  r.slime_permeability = 4;
  for (int y = 1; y <= 15; ++y)
    for (int x = 1; x <= 40; ++x)
      r.map[CellIndex(x, y)] = Code(kRows[y - 1][x - 1]);
  return r;
}

// The hashes on record are plain 64-bit FNV-1a over the pixels' bytes, low
// byte first, so any other tool can check the frames: the published vectors
// ("", "ab", "foobar" as pixel pairs) come out as everywhere else.
TEST(GoldenHashTest, IsStandardFnv1aOverLittleEndianPixels) {
  EXPECT_EQ(testing::Fnv1a({}), 0xcbf29ce484222325ull);
  EXPECT_EQ(testing::Fnv1a({0x6261}), 0x089c4407b545986aull);
  EXPECT_EQ(testing::Fnv1a({0x6f66, 0x626f, 0x7261}), 0x85944171f73967e8ull);
}

TEST(GoldenFrameTest, FixedCaveLooksAsRecorded) {
  // Frames at fixed virtual times (uncovering, the wait at the entrance),
  // and once the hero has run right for two seconds, the view following.
  const std::map<uint32_t, std::string> shots = {{400, "cave-uncovering"},
                                                 {5000, "cave-waiting"}};
  const std::string running = "cave-running";
  testing::GoldenCaveRun run(GoldenCave());
  HeadlessHost& host = run.host;

  std::map<std::string, std::vector<uint16_t>> frames;
  int step = 0;  // how far the script has gone
  uint32_t next = 0;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    for (const auto& [time, name] : shots)
      if (now >= time && frames.count(name) == 0)
        frames[name] = host.last_frame();
    if (step == 0 && session.game_state == kPlaying) {
      next = now + 200;
      ++step;
    } else if (step == 1 && now >= next) {
      host.AddEvent(now, {HostEventType::kKeyDown, vk::kRight});
      next = now + 2000;
      ++step;
    } else if (step == 2 && now >= next) {
      host.AddEvent(now, {HostEventType::kKeyUp, vk::kRight});
      next = now + 500;
      ++step;
    } else if (step == 3 && now >= next) {
      frames[running] = host.last_frame();
      host.AddKeyPress(now, vk::kF12);
      ++step;
    }
  });
  run.Play();

  std::vector<std::string> names;
  for (const auto& [time, name] : shots) names.push_back(name);
  names.push_back(running);
  testing::CheckGoldenFrames(names, frames);
}

}  // namespace
}  // namespace qz
