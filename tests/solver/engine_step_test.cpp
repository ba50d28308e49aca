// What the solver's engine plays is what simulate plays: the same moves from
// the same moment leave the same game, scan after scan (planes, session,
// animation, random streams, timers, keys, clock), whether they are stepped
// straight on, stepped after trying other moves and putting the game back,
// or played by the session's own loop on a clock that steps every
// millisecond. And its store gives back every game of a tree of them,
// whatever the order they are asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/cave_format.hpp"
#include "game/moves.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "game/snapshot.hpp"
#include "game/view.hpp"
#include "game_differences.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/text_map.hpp"
#include "solver/engine.hpp"
#include "solver/state_store.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

// Diamonds to take on the way to the exit, rocks that fall and roll, an
// amoeba that draws on the random stream, a butterfly on its rounds, and a
// cave wider than the screen, so the view scrolls on its own timer.
CaveRecord BusyCave() {
  const std::vector<std::string> rows = {
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "WP..r.d...r....................W",
      "W...d..r..d.....   ...........aW", "W.......  ......  b ...........W",
      "W..r....d.......   ...........XW", "W..d...........r...............W",
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
  std::string text = "TIME 99\nREQUIRE 3\nWIDTH 32\nHEIGHT 7\nMAPSTART\n";
  for (const std::string& row : rows) text += row + "\n";
  text += "MAPEND\n";
  CaveRecord record;
  EXPECT_EQ(ImportTextMapText(text, &record), "");
  return record;
}

// Takes three diamonds (one with Space held), goes into the exit, and plays
// on through the count of the time left.
const std::string kMoves =
    "..RRDRRURRRRDRrRRRRDD..RR.RR.RRRRRRRRRRRR" + std::string(30, '.');

constexpr uint32_t kSeed = 43200000;

// A cave's count of the time left stays in the session after it (a new
// cave sets it afresh when it comes to its own), and so in its games: every
// run here starts from none.
void ForgetAnEarlierCount() {
  session.countdown_frequency = 0;
  session.countdown_step = 0;
}

// The game after the scan of each move, as simulate plays the moves: the
// keys of a move sent right after the scan before, the session's loop run
// until the next scan, the clock stepping every millisecond.
std::vector<GameSnapshot> AsSimulatePlays(const CaveRecord& record) {
  testing::ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;
  host.SetStartTimeOfDay(kSeed);
  host.SetRecordSound(false);
  InitSoundTable();
  EXPECT_EQ(StartTickClock(512), 0);
  episode.Cave(1) = record;
  session.cave_number = 1;
  input = InputState{};
  ResetAnimationCounters();
  ForgetAnEarlierCount();
  StartGame(1, true);
  while (session.game_state != kPlaying && GamePass() == CaveOutcome::kNone) {
  }
  const uint64_t first = scan_watch.scans;
  std::vector<GameSnapshot> out;
  HeldKeys held;
  for (const char m : kMoves) {
    ChangeKeys(held, KeysOfMove(m), [&](bool down, int key) {
      HostEvent e;
      e.type = down ? HostEventType::kKeyDown : HostEventType::kKeyUp;
      e.key = key;
      host.AddEvent(host.Ticks(), e);
    });
    held = KeysOfMove(m);
    const uint64_t before = scan_watch.scans;
    CaveOutcome outcome = CaveOutcome::kNone;
    while (scan_watch.scans == before && outcome == CaveOutcome::kNone)
      outcome = GamePass();
    if (outcome != CaveOutcome::kNone) break;
    out.push_back(CaptureGame());
    out.back().scans -= first;
  }
  EndCave();
  EndGame();
  StopTickClock();
  return out;
}

// The same moves through the engine; with `detours`, every move is first
// tried after another one, the game put back in between.
std::vector<GameSnapshot> ThroughTheEngine(const CaveRecord& record,
                                           bool detours) {
  std::vector<GameSnapshot> out;
  ForgetAnEarlierCount();
  EXPECT_TRUE(search::Engine::Run(record, 1, kSeed, [&](search::Engine& e) {
    const uint64_t first = e.root().game.scans;
    search::Snapshot at = e.root();
    for (size_t i = 0; i < kMoves.size(); ++i) {
      search::Move m;
      ASSERT_TRUE(search::ParseMove(kMoves[i], &m));
      if (detours) {
        search::Move other;
        ASSERT_TRUE(search::ParseMove("LURDl."[i % 6], &other));
        e.Restore(at);
        e.Step(other);
        e.Step(other);
        e.Restore(at);
      }
      e.Step(m);
      if (session.outcome != CaveOutcome::kNone) break;
      e.CaptureInto(&at);
      out.push_back(at.game);
      out.back().scans -= first;
    }
  }));
  return out;
}

TEST(EngineStep, PlaysWhatSimulatePlays) {
  const CaveRecord record = BusyCave();
  const std::vector<GameSnapshot> simulated = AsSimulatePlays(record);
  ASSERT_GE(simulated.size(), 60u);
  // The route ends in the exit, and the count of the time left plays on.
  ASSERT_TRUE(std::any_of(simulated.begin(), simulated.end(),
                          [](const GameSnapshot& g) {
                            return g.Get(&Session::game_state) == kExitBonus;
                          }));
  ASSERT_EQ(simulated.back().Get(&Session::game_state), kExitDone);
  for (const bool detours : {false, true}) {
    SCOPED_TRACE(detours ? "with detours" : "straight on");
    const std::vector<GameSnapshot> stepped = ThroughTheEngine(record, detours);
    ASSERT_EQ(stepped.size(), simulated.size());
    for (size_t i = 0; i < stepped.size(); ++i)
      ASSERT_TRUE(stepped[i] == simulated[i])
          << "after move " << i << ":"
          << testing::Differences(stepped[i], simulated[i]);
  }
}

TEST(StateStore, GivesBackEveryGameOfATreeInAnyOrder) {
  const CaveRecord record = BusyCave();
  ASSERT_TRUE(search::Engine::Run(record, 1, kSeed, [&](search::Engine& e) {
    std::mt19937 pick(7);
    for (const int every : {1, 4, 64}) {
      SCOPED_TRACE(every);
      search::StateStore store(every);
      std::vector<search::Snapshot> games{e.root()};
      std::vector<int> ids{store.AddRoot(games[0])};
      search::Snapshot loaded;
      // Each new game a move away from one kept before, picked at random
      // (often the last, as a search goes on down a line).
      for (int n = 0; n < 300; ++n) {
        const size_t from =
            pick() % 3 == 0 ? pick() % games.size() : games.size() - 1;
        store.Load(ids[from], &loaded);
        ASSERT_TRUE(loaded.game == games[from].game) << from;
        e.Restore(games[from]);
        search::Move m;
        ASSERT_TRUE(search::ParseMove(".URDLurdl"[pick() % 9], &m));
        e.Step(m);
        games.push_back(e.Capture());
        ids.push_back(store.AddChild(games.back()));
        ASSERT_GE(ids.back(), 0);
      }
      for (int n = 0; n < 300; ++n) {
        const size_t k = pick() % games.size();
        store.Load(ids[k], &loaded);
        ASSERT_TRUE(loaded.game == games[k].game) << k;
        ASSERT_EQ(loaded.scans, games[k].scans);
        ASSERT_TRUE(loaded.wake == games[k].wake);
      }
    }
  }));
}

}  // namespace
}  // namespace qz
