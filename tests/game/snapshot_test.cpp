// A game put back from a snapshot plays on exactly as it did the first time:
// what the cave search relies on for every move it tries.
#include "game/snapshot.hpp"

#include <gtest/gtest.h>

#include "cave_run.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

// Rocks to push, an amoeba that reseeds from the clock as it grows, and a
// square on its rounds: every stream a pass draws from is in play.
CaveRecord BusyCave() {
  CaveRecord r = testing::BorderedSandCave(20, 14);
  r.map[CellIndex(3, 7)] = tile::kHero;
  for (int x = 5; x <= 17; x += 3) r.map[CellIndex(x, 7)] = tile::kRock;
  for (int x = 4; x <= 18; ++x)
    r.map[CellIndex(x, 7)] =
        r.map[CellIndex(x, 7)] == tile::kRock ? tile::kRock : tile::kEmpty;
  r.map[CellIndex(10, 11)] = tile::kAmoeba;
  r.map[CellIndex(15, 3)] = tile::kSquare;
  r.map[CellIndex(18, 12)] = tile::kExit;
  r.amoeba_time = 200;
  r.time = 300;
  return r;
}

struct SnapshotTest : ::testing::Test {
  testing::ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;

  void SetUp() override {
    host.SetStartTimeOfDay(40000000);
    host.SetRecordSound(false);
    InitSoundTable();
    ASSERT_EQ(StartTickClock(512), 0);
    episode.Cave(1) = BusyCave();
    session.cave_number = 1;
    input = InputState{};
    StartGame(1, true);
    while (session.game_state != kPlaying)
      ASSERT_EQ(GamePass(), CaveOutcome::kNone);
  }
  void TearDown() override { EndCave(); }

  // Right held for a while, then left alone, then Left.
  GameSnapshot PlayOn() {
    const uint32_t t = host.Ticks();
    host.AddEvent(t + 1, {HostEventType::kKeyDown, vk::kRight});
    host.AddEvent(t + 3000, {HostEventType::kKeyUp, vk::kRight});
    host.AddEvent(t + 5000, {HostEventType::kKeyDown, vk::kLeft});
    while (host.Ticks() < t + 6000) GamePass();
    return CaptureGame();
  }
};

TEST_F(SnapshotTest, APutBackGamePlaysOnAsItDidBefore) {
  const GameSnapshot start = CaptureGame();
  const GameSnapshot first = PlayOn();
  ASSERT_NE(first.tiles, start.tiles);
  ASSERT_NE(first.random, start.random);

  RestoreGame(start);
  host.RewindClock(start.ticks);
  host.ClearEvents();
  EXPECT_TRUE(CaptureGame() == start);
  EXPECT_TRUE(PlayOn() == first);
}

}  // namespace
}  // namespace qz
