// The virtual clock's jump over quiet milliseconds is invisible to the game:
// the same cave with the same keys stands the same, tile for tile, random
// stream for stream and tick for tick, scan after scan, whether the host
// steps every millisecond or goes straight to the next one that matters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cave_format.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "game/snapshot.hpp"
#include "game/view.hpp"
#include "game_differences.hpp"
#include "platform/sound.hpp"
#include "platform/window.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

// Rocks to push, an amoeba that draws on the random stream as it grows, a
// square on its rounds and a cave wider than the screen, so the view
// scrolls on its own timer.
CaveRecord BusyCave() {
  CaveRecord r = DefaultCaveRecord();
  r.width = 40;
  r.height = 14;
  for (int x = 1; x <= 40; ++x)
    for (int y = 1; y <= 14; ++y)
      r.map[CellIndex(x, y)] =
          x == 1 || y == 1 || x == 40 || y == 14 ? tile::kBlock : tile::kSand;
  r.map[CellIndex(3, 7)] = tile::kHero;
  for (int x = 4; x <= 38; ++x)
    r.map[CellIndex(x, 7)] = x % 3 == 2 ? tile::kRock : tile::kEmpty;
  r.map[CellIndex(10, 11)] = tile::kAmoeba;
  r.map[CellIndex(15, 3)] = tile::kSquare;
  r.map[CellIndex(30, 3)] = tile::kButterfly;
  r.map[CellIndex(38, 12)] = tile::kExit;
  r.amoeba_time = 20;
  r.time = 300;
  return r;
}

// The game after every tenth scan of a run: the keys come by the clock, as
// a player's do, in the middle of the stretches the clock jumps over.
std::vector<GameSnapshot> Play(bool jump, int cave_number) {
  testing::ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;
  host.SetStartTimeOfDay(40000000);
  host.SetRecordSound(false);
  host.SetClockJump(jump);
  InitSoundTable();
  EXPECT_EQ(StartTickClock(512), 0);
  episode.Cave(cave_number) = BusyCave();
  session.cave_number = cave_number;
  input = InputState{};
  // The animation counters run on from game to game: both runs start alike.
  ResetAnimationCounters();
  const int keys[] = {vk::kRight, vk::kDown, vk::kRight, vk::kUp, vk::kLeft};
  uint32_t at = 3001;
  for (int round = 0; round < 6; ++round)
    for (const int key : keys) {
      host.AddEvent(at, {HostEventType::kKeyDown, key});
      host.AddEvent(at + 777, {HostEventType::kKeyUp, key});
      at += 1313;
    }
  StartGame(cave_number, true);
  std::vector<GameSnapshot> out;
  const uint64_t first = scan_watch.scans;
  while (scan_watch.scans < first + 240 && GamePass() == CaveOutcome::kNone) {
    if (scan_watch.scans > first && (scan_watch.scans - first) % 10 == 0 &&
        (out.empty() || out.back().scans != scan_watch.scans - first)) {
      out.push_back(CaptureGame());
      out.back().scans -= first;  // the count runs on from game to game
    }
  }
  EndCave();
  return out;
}

TEST(ClockJump, ACaveAndAnIntermissionPlayAlikeWithAndWithoutIt) {
  for (const int cave_number : {1, 17}) {
    SCOPED_TRACE(cave_number);
    const std::vector<GameSnapshot> stepped = Play(false, cave_number);
    const std::vector<GameSnapshot> jumped = Play(true, cave_number);
    ASSERT_GE(stepped.size(), 20u);
    ASSERT_EQ(stepped.size(), jumped.size());
    for (size_t i = 0; i < stepped.size(); ++i) {
      ASSERT_TRUE(stepped[i] == jumped[i])
          << "after scan " << stepped[i].scans << ":"
          << testing::Differences(stepped[i], jumped[i]);
    }
  }
}

}  // namespace
}  // namespace qz
