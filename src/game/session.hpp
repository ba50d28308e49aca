// The game session: plays the caves of the episode in memory one after
// another, owns the GameState and the counters the scan and the view share.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/tiles.hpp"

namespace qz {

enum GameState : uint8_t {
  kUncovering = 0,
  kWaiting = 1,
  kEntering = 2,
  kPlaying = 3,
  kPaused = 4,
  kDead = 5,
  kOutOfTime = 6,
  kExitBonus = 7,
  kExitDone = 8,
  kConfirmEnd = 9,
  kGameOver = 10,
};

// How the loop of one cave ends.
enum class CaveOutcome : uint8_t {
  kNone,           // the cave goes on
  kRestart,        // a life lost: the same cave again
  kNextCave,       // on to the next cave (or the end of the episode)
  kEndCounted,     // the game ends and counts for the high scores
  kEndNotCounted,  // the game ends without a score (F12, the end of a test)
};

// Timer handlers write many of these from the tick thread, so every one is
// atomic; the cave lock (below) keeps multi-field changes whole. A field
// added here must be added to ForEachSessionField too (a snapshot of a game
// in progress copies what that lists, and checks that it lists everything).
struct Session {
  // Set while PlayCaves runs, so the pads know a cave is being played.
  std::atomic<uint8_t> in_cave{0};
  std::atomic<int32_t> cave_number{1};
  std::atomic<uint8_t> test_mode{0};
  std::atomic<int32_t> lives{3};
  std::atomic<int32_t> score{0};
  std::atomic<int32_t> next_bonus_score{500};
  std::atomic<int32_t> scroll_x{0};
  std::atomic<int32_t> scroll_y{0};
  std::atomic<int32_t> target_scroll_x{0};
  std::atomic<int32_t> target_scroll_y{0};
  std::atomic<int32_t> time_left{0};
  std::atomic<int32_t> diamonds_collected{0};
  std::atomic<int32_t> diamonds_needed{0};
  std::atomic<int32_t> diamond_value{0};
  std::atomic<int32_t> amoeba_count{0};
  std::atomic<int32_t> amoeba_time{0};
  std::atomic<int32_t> magic_wall_time{0};
  std::atomic<int32_t> direction{0};
  std::atomic<int32_t> last_direction{0};
  std::atomic<uint8_t> direction_held{0};
  std::atomic<int32_t> facing{2};
  std::atomic<uint8_t> game_state{0};
  std::atomic<int32_t> start_wait{0};
  std::atomic<uint8_t> flash{0};
  std::atomic<int32_t> bonus_flash{0};
  std::atomic<int32_t> end_wait{0};
  std::atomic<int32_t> pending_scans{0};
  std::atomic<int32_t> hero_mode{0};
  std::atomic<int32_t> countdown_frequency{0};
  std::atomic<int32_t> countdown_step{0};
  // Set by key handling and the loop, both on the main thread.
  std::atomic<CaveOutcome> outcome{CaveOutcome::kNone};
};

// Calls `f` with a pointer to each member of Session, in declaration order.
template <typename F>
constexpr void ForEachSessionField(F&& f) {
  f(&Session::in_cave);
  f(&Session::cave_number);
  f(&Session::test_mode);
  f(&Session::lives);
  f(&Session::score);
  f(&Session::next_bonus_score);
  f(&Session::scroll_x);
  f(&Session::scroll_y);
  f(&Session::target_scroll_x);
  f(&Session::target_scroll_y);
  f(&Session::time_left);
  f(&Session::diamonds_collected);
  f(&Session::diamonds_needed);
  f(&Session::diamond_value);
  f(&Session::amoeba_count);
  f(&Session::amoeba_time);
  f(&Session::magic_wall_time);
  f(&Session::direction);
  f(&Session::last_direction);
  f(&Session::direction_held);
  f(&Session::facing);
  f(&Session::game_state);
  f(&Session::start_wait);
  f(&Session::flash);
  f(&Session::bonus_flash);
  f(&Session::end_wait);
  f(&Session::pending_scans);
  f(&Session::hero_mode);
  f(&Session::countdown_frequency);
  f(&Session::countdown_step);
  f(&Session::outcome);
}

extern Session session;
// The running cave. Written by the scan, key handling and the game-second
// handler, all under CaveLock(); anyone else reads it under the lock too.
extern CaveGrid grid;
std::mutex& CaveLock();

// Session timer slots and their periods in ticks (cave, intermission).
namespace slot {
inline constexpr int kAnimation = 1;
inline constexpr int kScroll = 2;
inline constexpr int kScan = 3;
inline constexpr int kSecond = 4;
inline constexpr int kBonus = 5;
}  // namespace slot
inline constexpr int kGameSecondTicks = 1200;
constexpr int ScanTicks(bool intermission) { return intermission ? 80 : 160; }
// Each tick of the bonus slot is also a step of the recordings' clock.
inline constexpr int kBonusTicks = 20;

// Plays from `first_cave` (the caller sets session.cave_number to it too).
// True when the game ended in a way that counts for the high-score table
// (never for a practice game).
bool PlayCaves(int first_cave, bool test_mode);

// --- the loop PlayCaves runs, for whoever plays a cave pass by pass ---
// The values of a new game, and cave `first_cave` set up.
void StartGame(int first_cave, bool test_mode);
// One pass of a cave's loop: the host's messages, a frame of the view, one
// key, the hero's running or idle mode and the scans the tick clock asked
// for. Returns the cave's outcome so far.
CaveOutcome GamePass();
// Stops the cave's sounds and frees its timers.
void EndCave();
// After the last cave: nothing steers any more, no key is left over.
void EndGame();
// Where a single cave starts from: what a recording of it keeps.
struct CaveStart {
  int32_t cave_number = 1;
  int32_t lives = 3;
  int32_t score = 0;
  int32_t next_bonus_score = 500;
  int32_t scroll_x = 0;
  int32_t scroll_y = 0;
  bool test_mode = false;
  bool practice = false;  // the game went back to a snapshot before it
};
// Plays `cave` alone from `start` and returns when it ends, whichever way.
void PlayOneCave(const CaveRecord& cave, const CaveStart& start);

// Holds the cave's five timers where they are, or lets them run on: the
// cave stands still with every count kept, to go on as if never held.
// Once holding returns, no handler of the cave runs. Call it without
// CaveLock(), on the loop's thread.
void HoldCaveClock(bool hold);

// The record of the cave being played.
const CaveRecord& PlayedRecord();

void AddScore(int32_t points);
// A hero has entered the open exit: the remaining time turns into points.
void StartExitBonus();
// Space or Enter while the time is counted: all of it at once, and on as
// when the count ends by itself. The caller holds CaveLock().
void SkipExitBonus();

// Timer handlers of the session (run on the tick thread).
void ScanTick();
void SecondTick();
void BonusTick();

}  // namespace qz
