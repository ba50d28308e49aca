// A game in progress, taken between two loop passes and put back later: the
// cave search tries one move after another from the same moment with these.
//
// A snapshot holds everything a pass reads and writes: the cave planes, the
// session, the animation counters, both random streams, the tick clock's
// counts, the keyboard and the clock's time. Left out, because no pass reads
// them across a scan: the moved marks (cleared at the start of every scan),
// what the sounds do (only the uncovering asks whether its sound still plays)
// and the timer slots' settings (fixed by the cave set-up).
//
// Restoring puts the game back but not the host's clock: a real clock
// cannot go back, so the caller rewinds a virtual one to `ticks` itself
// (HeadlessHost::RewindClock).
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/tiles.hpp"
#include "game/random.hpp"
#include "game/session.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz {

inline constexpr int kSessionFieldCount = [] {
  int n = 0;
  ForEachSessionField([&n](auto) { ++n; });
  return n;
}();
inline constexpr int kAnimationFieldCount = 11;

struct GameSnapshot {
  // The cave's own cells, column by column; beyond them the planes hold
  // block, which no pass changes.
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> tiles;
  std::vector<uint8_t> state;
  std::vector<uint8_t> cover;
  std::array<int32_t, kSessionFieldCount> session{};
  std::array<int32_t, kAnimationFieldCount> anim{};
  RandomStreams random;
  TickCounts tick_counts;
  // The keyboard: keys down, and the keys queued but not yet read.
  std::bitset<256> key_down;
  std::vector<int32_t> queued_keys;
  uint8_t shift_down = 0;
  uint64_t scans = 0;  // the scan counter of ScanWatch
  uint32_t ticks = 0;  // the host's clock

  bool operator==(const GameSnapshot&) const = default;

  // A session value, named by its member: Get(&Session::time_left).
  template <typename T>
  int32_t Get(std::atomic<T> Session::*field) const {
    using Field = std::atomic<T> Session::*;
    int32_t value = 0;
    int i = 0;
    ForEachSessionField([&](auto member) {
      if constexpr (std::is_same_v<decltype(member), Field>) {
        if (member == field) value = session[i];
      }
      ++i;
    });
    return value;
  }
  TileCode Tile(int x, int y) const {
    return x < 1 || y < 1 || x > width || y > height
               ? tile::kBlock
               : tiles[(x - 1) * height + (y - 1)];
  }
  uint8_t State(int x, int y) const {
    return x < 1 || y < 1 || x > width || y > height
               ? 0
               : state[(x - 1) * height + (y - 1)];
  }
};

// Taken and put back on the loop's thread between passes, with the tick
// clock's handlers run by that thread too (a virtual clock): nothing may
// change the game while it is copied. The planes need CaveLock() free.
GameSnapshot CaptureGame();
// The same into `s`, whose buffers are reused (a search takes millions).
void CaptureGame(GameSnapshot* s);
void RestoreGame(const GameSnapshot& snapshot);
// The same, with `cover` false leaving the cover plane alone: for a caller
// that knows the grid and the snapshot hold the same cover (a search's games
// once the cover has lifted), the plane is neither copied out nor back.
void CaptureGame(GameSnapshot* s, bool cover);
void RestoreGame(const GameSnapshot& snapshot, bool cover);
// The game alone put back into a cave that goes on in front of a player:
// the keyboard stays as the player holds it now, the tick clock's own
// bookkeeping and the scan counter as they are, and of the timers only the
// countdowns of the session's slots come back, which must be held (see
// HoldCaveClock) while this runs. Takes CaveLock(), which must be free.
void RestoreGamePlay(const GameSnapshot& snapshot);

}  // namespace qz
