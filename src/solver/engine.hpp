// The solver's view of a running cave: the game's own session is played on
// the headless host's virtual clock, pass by pass, up to the moment the hero
// appears; from there the cave is stepped one scan at a time with snapshots
// of the game, doing exactly what `quarvel-tool simulate` does with the same
// moves. It plays on the game's global state, so a program runs one engine
// at a time and keeps anything else it plays (a menu, an editor) out of the
// same process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "base/cave_format.hpp"
#include "base/tiles.hpp"
#include "game/snapshot.hpp"
#include "platform/timer.hpp"

namespace qz {
class HeadlessHost;
}

namespace qz::search {

// One character of a move string: L R U D hold that arrow for a scan, '.'
// holds nothing, l r u d hold the arrow with Space.
struct Move {
  uint8_t direction = 0;  // 0 none, 1 up, 2 right, 3 down, 4 left
  bool space = false;
};
char MoveChar(Move m);
bool ParseMove(char c, Move* m);

// A game between two scans, and the scans since the hero appeared.
struct Snapshot {
  GameSnapshot game;
  uint32_t scans = 0;
  // The pass the game had asked its clock for (after a scan: the next
  // millisecond's); a game put back without it would leave that pass out.
  PendingWake wake;
  // Which cover plane it holds, as a mark the engine gives out: games with
  // the same mark (not 0) hold the same cover, which the engine and the
  // store then neither copy nor compare (it lifts for good before the hero
  // appears). Only the engine and the store write a snapshot's planes.
  uint64_t cover_mark = 0;
  template <typename T>
  int32_t Get(std::atomic<T> Session::*field) const {
    return game.Get(field);
  }
};

// Reads of the running cave, for heuristics and reports: the snapshot's own
// planes and their Tile() and State().
using View = GameSnapshot;
inline const View& ViewOf(const Snapshot& s) { return s.game; }

class Engine {
 public:
  // Plays `record` as cave `cave_number` of an episode (above 16: an
  // intermission, with its faster scans) in a test session from the UTC
  // time of day `seed` (ms) until the hero appears, then calls `body` with
  // the engine positioned there. Returns false when the hero never appeared.
  static bool Run(const CaveRecord& record, int cave_number, uint32_t seed,
                  const std::function<void(Engine&)>& body);

  int width() const { return width_; }
  int height() const { return height_; }

  Snapshot Capture() const;
  // Into a snapshot kept for the purpose: its buffers are reused.
  void CaptureInto(Snapshot* s) const;
  void Restore(const Snapshot& s);
  // Plays one scan with `m` held: the keys change right after one scan, as
  // simulate's do, and the game's loop runs until the next scan is done.
  void Step(Move m);

  const Snapshot& root() const { return root_; }

 private:
  explicit Engine(HeadlessHost& host) : host_(host) {}

  HeadlessHost& host_;
  int width_ = 0;
  int height_ = 0;
  Snapshot root_;
  uint64_t first_scan_ = 0;  // the scan counter when the hero appeared
  // The grid's cover as a mark (0: not known); taking a game gives one.
  mutable uint64_t cover_mark_ = 0;
};

// Replays `moves` from the root through the engine; the snapshot after the
// last move (or after the scan that completed the cave, or the pass that
// ended it) is returned, and `used` gets the number of moves played.
Snapshot Replay(Engine& engine, const std::string& moves, size_t* used);

// Where the session field `Field` stands in a snapshot, found once when the
// program is built: the search reads a few of them for every node.
template <auto Field>
constexpr int SessionIndex() {
  int i = 0, found = -1;
  ForEachSessionField([&](auto member) {
    if constexpr (std::is_same_v<decltype(member), decltype(Field)>) {
      if (member == Field) found = i;
    }
    ++i;
  });
  return found;
}
// A session value of a snapshot: At<&Session::time_left>(s).
template <auto Field>
int32_t At(const Snapshot& s) {
  static_assert(SessionIndex<Field>() >= 0);
  return s.game.session[SessionIndex<Field>()];
}

inline bool Completed(const Snapshot& s) {
  const int32_t state = At<&Session::game_state>(s);
  return state == kExitBonus || state == kExitDone;
}

}  // namespace qz::search
