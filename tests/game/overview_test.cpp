// The whole-cave view through the session's own loop on the virtual clock:
// while it shows the cave stands still, and afterwards the cave goes on
// exactly as it would have without the look.
#include "game/overview.hpp"

#include <gtest/gtest.h>

#include "cave_run.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "game/snapshot.hpp"
#include "game/view.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

// Wider and taller than the screen, with a square and an amoeba that keep
// moving (and drawing random numbers) whatever the hero does.
CaveRecord WideCave() {
  CaveRecord r = testing::BorderedSandCave(40, 22);
  r.map[CellIndex(5, 5)] = tile::kHero;
  for (int x = 8; x <= 30; x += 4) r.map[CellIndex(x, 4)] = tile::kRock;
  for (int x = 6; x <= 34; ++x) r.map[CellIndex(x, 12)] = tile::kEmpty;
  r.map[CellIndex(20, 12)] = tile::kSquare;
  r.map[CellIndex(30, 18)] = tile::kAmoeba;
  r.map[CellIndex(38, 20)] = tile::kExit;
  r.amoeba_time = 150;
  r.time = 200;
  return r;
}

enum class Look { kNone, kClosedWithTab, kClosedWithEsc };

// One run of the same route, its keys placed by the scans run since the
// hero came in; with a look at the whole cave from scan 6 for five
// seconds, Right held all the while.
GameSnapshot RunRoute(Look look) {
  testing::CaveHost cave(50000000);
  HeadlessHost& host = cave.host;
  episode.Cave(1) = WideCave();
  session.cave_number = 1;
  session.hero_mode = 0;
  for (auto* c : {&anim.hero_frame, &anim.run_frame, &anim.exit_frame,
                  &anim.diamond_frame, &anim.magic_frame, &anim.amoeba_frame,
                  &anim.square_frame, &anim.butterfly_frame, &anim.cover_frame,
                  &anim.bonus_frame})
    *c = 1;
  anim.anim_tick = 0;
  StartGame(1, false);
  while (session.game_state != kPlaying) GamePass();

  const uint64_t base = scan_watch.scans;
  const struct {
    uint64_t scan;
    int key;
    bool down;
  } route[] = {{3, vk::kRight, true},
               {14, vk::kRight, false},
               {16, vk::kDown, true},
               {22, vk::kDown, false}};
  size_t next = 0;
  bool looked = look == Look::kNone;
  while (scan_watch.scans - base < 40) {
    GamePass();
    const uint64_t k = scan_watch.scans - base;
    while (next < std::size(route) && k >= route[next].scan) {
      cave.Hold(host.Ticks(), route[next].key, route[next].down);
      ++next;
    }
    if (looked || k < 6) continue;
    looked = true;
    host.AddKeyPress(host.Ticks(), kWholeCaveKey);
    while (!OverviewShowing()) GamePass();
    const GameSnapshot before = CaptureGame();
    const uint32_t until = host.Ticks() + 5000;
    bool still = true;
    while (still && host.Ticks() < until) {
      GamePass();
      const GameSnapshot now = CaptureGame();
      still = OverviewShowing() && now.tiles == before.tiles &&
              now.session == before.session && now.anim == before.anim &&
              now.scans == before.scans &&
              now.tick_counts == before.tick_counts;
    }
    EXPECT_TRUE(still) << "the cave moved at " << host.Ticks();
    EXPECT_EQ(session.time_left, before.Get(&Session::time_left));
    host.AddKeyPress(host.Ticks(), look == Look::kClosedWithTab ? kWholeCaveKey
                                                                : vk::kEscape);
    while (OverviewShowing()) GamePass();
  }
  const GameSnapshot end = CaptureGame();
  EXPECT_EQ(session.lives, 3);  // Esc closed the view, it cost no life
  EndCave();
  EndGame();
  return end;
}

TEST(OverviewTest, TheCaveStandsStillWhileItShowsAndGoesOnAsWithoutALook) {
  const GameSnapshot straight = RunRoute(Look::kNone);
  for (const Look look : {Look::kClosedWithTab, Look::kClosedWithEsc}) {
    const GameSnapshot looked = RunRoute(look);
    EXPECT_EQ(looked.tiles, straight.tiles);
    EXPECT_EQ(looked.state, straight.state);
    EXPECT_EQ(looked.session, straight.session);
    EXPECT_EQ(looked.anim, straight.anim);
    EXPECT_TRUE(looked.random == straight.random);
    EXPECT_TRUE(looked.tick_counts == straight.tick_counts);
    // The look itself took five seconds of the host's clock, none of the
    // cave's.
    EXPECT_GT(looked.ticks, straight.ticks + 4900);
  }
}

// Only a cave under way is shown: not while it is still covered, nor while
// the count at the exit runs; F12 leaves the cave from the view as from
// anywhere.
TEST(OverviewTest, OpensOnlyOnACaveUnderWayAndF12StillLeaves) {
  testing::CaveHost cave(0);
  HeadlessHost& host = cave.host;
  episode.Cave(1) = WideCave();
  session.cave_number = 1;
  int phase = 0;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    const uint8_t state = session.game_state;
    if (phase == 0 && state == kUncovering) {
      EXPECT_TRUE(OverviewKey(kWholeCaveKey));
      EXPECT_FALSE(OverviewShowing());
      phase = 1;
    } else if (phase == 1 && state == kPlaying) {
      {
        std::lock_guard<std::mutex> lock(CaveLock());
        StartExitBonus();
      }
      EXPECT_TRUE(OverviewKey(kWholeCaveKey));
      EXPECT_FALSE(OverviewShowing());
      phase = 2;
    } else if (phase == 2 && state == kExitDone) {
      host.AddKeyPress(now, kWholeCaveKey);
      phase = 3;
    } else if (phase == 3 && OverviewShowing()) {
      host.AddKeyPress(now, vk::kF12);
      phase = 4;
    }
  });
  EXPECT_FALSE(PlayCaves(1, false));
  EXPECT_EQ(phase, 4);
  EXPECT_FALSE(OverviewShowing());
  EXPECT_EQ(session.cave_number, 1);  // left, not on to the next cave
}

// A look at the whole cave is kept in the cave's recording like any key,
// and the recording plays back to the same end.
TEST(OverviewTest, ARecordedLookPlaysBackToTheSameEnd) {
  testing::CaveHost cave(20000000);
  HeadlessHost& host = cave.host;
  episode.Cave(1) = WideCave();
  testing::KeptRecording kept;
  int phase = 0;
  uint32_t at = 0;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    if (phase == 0 && session.game_state == kPlaying) {
      cave.Hold(now, vk::kRight, true);
      host.AddKeyPress(now + 700, kWholeCaveKey);
      host.AddKeyPress(now + 4000, kWholeCaveKey);
      cave.Hold(now + 4500, vk::kRight, false);
      cave.Hold(now + 4600, vk::kDown, true);
      cave.Hold(now + 5600, vk::kDown, false);
      at = now + 7000, phase = 1;
    } else if (phase == 1 && now >= at) {
      host.AddKeyPress(now, vk::kF12);
      phase = 2;
    }
  });
  session.cave_number = 1;
  PlayCaves(1, true);
  host.SetOnPump(nullptr);
  ASSERT_EQ(phase, 2);
  ASSERT_TRUE(kept.recording().has_value());
  const Recording& rec = *kept.recording();
  int tabs = 0;
  for (const RecordedKey& k : rec.keys) tabs += k.key == kWholeCaveKey;
  EXPECT_EQ(tabs, 2);
  ASSERT_NE(rec.end_tiles, WideCave().map);
  testing::ExpectPlaysBackAsRecorded(rec);
  EXPECT_FALSE(OverviewShowing());
}

TEST(OverviewTest, TheCaveIsShrunkByWholePixelsAndCentred) {
  const struct {
    int32_t width, height;
    OverviewLayout at;
  } cases[] = {
      {64, 48, {5, 0, 0, false}},   // fills the screen exactly
      {64, 44, {5, 0, 18, true}},   // room left for the status line
      {32, 48, {5, 80, 0, false}},  // the height decides
      {40, 22, {8, 0, 40, true}},
      {20, 14, {16, 0, 16, true}},  // fits: the normal size, as in play
      {30, 15, {10, 10, 53, true}},
  };
  for (const auto& c : cases) {
    const OverviewLayout at = LayOutOverview(c.width, c.height);
    EXPECT_EQ(at.cell, c.at.cell) << c.width << "x" << c.height;
    EXPECT_EQ(at.x, c.at.x) << c.width << "x" << c.height;
    EXPECT_EQ(at.y, c.at.y) << c.width << "x" << c.height;
    EXPECT_EQ(at.status_line, c.at.status_line) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace qz
