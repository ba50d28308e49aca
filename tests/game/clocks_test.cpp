// The virtual clock is a stand-in for the real one: a recorded cave played on
// the headless host's real timer thread ends exactly as on its virtual clock,
// so a cave proven by simulate is proven in the game.
#include <gtest/gtest.h>

#include <string>

#include "base/cave_format.hpp"
#include "base/tiles.hpp"
#include "game/random.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/headless_host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/text_map.hpp"

namespace qz {
namespace {

// An intermission (its scans are quick) where the hero stands idle between
// runs of pushes: his fidgeting draws random numbers on the tick thread while
// every push draws on the loop's, so the two streams must stay apart.
CaveRecord PushCave() {
  static const char* const kRows[] = {
      "WWWWWWWWWWWWWWWWWWWW", "W..................W", "W..................W",
      "W..................W", "W..................W", "W..................W",
      "W.P r             XW", "W..................W", "W..................W",
      "W..................W", "W..................W", "W..................W",
      "W..................W", "WWWWWWWWWWWWWWWWWWWW"};
  CaveRecord r = DefaultCaveRecord();
  r.width = 20;
  r.height = 14;
  r.time = 200;
  for (int y = 1; y <= 14; ++y) {
    for (int x = 1; x <= 20; ++x) {
      r.map[CellIndex(x, y)] = TextMapTile(kRows[y - 1][x - 1]);
    }
  }
  return r;
}

constexpr int kCave = kIntermissionFirst;

struct Ending {
  Plane tiles{};
  Plane state{};
  int32_t diamonds = 0;
  int32_t time_left = 0;
  int32_t game_state = 0;
  bool operator==(const Ending&) const = default;
};

// One run: the moves of a recorded solution, one a scan from the hero's
// arrival, with keys pressed and released as simulate does.
struct Recording {
  HeadlessHost* host = nullptr;
  std::string moves;
  size_t next = 0;
  int held = 0;
  bool moving = false;
  bool done = false;
  uint32_t set_up_seed = 0;
  bool seed_seen = false;
  Ending ending;
};
Recording* g_run = nullptr;

void Send(HostEventType type, int key) {
  HostEvent e;
  e.type = type;
  e.key = key;
  g_run->host->AddEvent(g_run->host->Ticks(), e);
}

void AfterScan() {
  Recording& r = *g_run;
  if (r.done) return;
  if (!r.moving) {
    if (session.game_state != kPlaying) return;
    r.moving = true;
  } else {
    ++r.next;
  }
  if (r.next >= r.moves.size()) {
    r.ending = {grid.tiles, grid.state, session.diamonds_collected,
                session.time_left, session.game_state};
    r.done = true;
    Send(HostEventType::kKeyDown, vk::kF12);
    return;
  }
  const char m = r.moves[r.next];
  const int arrow = m == 'R' ? vk::kRight : m == 'L' ? vk::kLeft : 0;
  if (r.held != 0 && r.held != arrow) Send(HostEventType::kKeyUp, r.held);
  if (arrow != 0 && arrow != r.held) Send(HostEventType::kKeyDown, arrow);
  r.held = arrow;
}

// Plays the moves; a zero `start_of_day` on the real clock keeps whatever
// millisecond the set-up happens to fall on (it is in `set_up_seed` after).
Recording Play(HeadlessHost::Clock clock, uint32_t start_of_day,
               const std::string& moves) {
  HeadlessHost host(clock);
  host.SetStartTimeOfDay(start_of_day);
  host.SetRecordSound(false);
  InstallHost(&host);
  Recording r;
  r.host = &host;
  r.moves = moves;
  g_run = &r;
  // The cave set-up seeds the loop's generator and nothing else draws
  // before the first pass, so the first pump sees the seed of the set-up.
  host.SetOnPump([&r] {
    if (r.seed_seen) return;
    r.set_up_seed = RandomSeed();
    r.seed_seen = true;
  });
  InitSoundTable();
  EXPECT_EQ(StartTickClock(512), 0);
  episode.Cave(kCave) = PushCave();
  scan_watch.after_scan = &AfterScan;
  session.cave_number = kCave;
  PlayCaves(kCave, true);
  scan_watch.after_scan = nullptr;
  StopTickClock();
  InstallHost(nullptr);
  g_run = nullptr;
  r.host = nullptr;
  return r;
}

TEST(Clocks, ARecordedCaveEndsAlikeOnTheRealAndTheVirtualClock) {
  std::string moves = "R";
  for (int i = 0; i < 8; ++i) moves += "....RRR";
  const Recording real = Play(HeadlessHost::Clock::kReal, 45000000, moves);
  ASSERT_TRUE(real.done);
  const Recording virt =
      Play(HeadlessHost::Clock::kVirtual, real.set_up_seed, moves);
  ASSERT_TRUE(virt.done);
  EXPECT_EQ(virt.set_up_seed, real.set_up_seed);
  // The rock has moved on, so the pushes drew random numbers.
  EXPECT_NE(real.ending.tiles[CellIndex(5, 7)], tile::kRock);
  EXPECT_TRUE(virt.ending == real.ending);
}

}  // namespace
}  // namespace qz
