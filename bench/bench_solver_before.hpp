// The cave search as it stood before the solver got its own floor: its
// engine stepping the virtual clock one millisecond at a time, a whole
// snapshot kept in every node, the distance heuristic run afresh for every
// child. Kept only so that bench_solver can measure the solver side by side
// with it in one run; nothing else builds on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/tiles.hpp"
#include "game/snapshot.hpp"

namespace qz {
class HeadlessHost;
}

namespace qz::before {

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
};

// Replays `moves` from the root through the engine; the snapshot after the
// last move (or after the scan that completed the cave, or the pass that
// ended it) is returned, and `used` gets the number of moves played.
Snapshot Replay(Engine& engine, const std::string& moves, size_t* used);

inline bool Completed(const Snapshot& s) {
  const int32_t state = s.Get(&Session::game_state);
  return state == kExitBonus || state == kExitDone;
}

}  // namespace qz::before

namespace qz::before {

// A cell of the cave.
struct Waypoint {
  int x = 0;
  int y = 0;
};

// One step of a plan the search follows, in order, before it chases the
// diamonds and the exit by itself.
struct Stage {
  enum Kind { kCell, kWaitScans, kWaitAmoeba, kDiamonds, kDrop };
  Kind kind = kCell;
  int x = 0, y = 0;  // kCell: pass through this cell; kDrop: this rock falls
  int n = 0;  // kWaitScans: stand still this long; kDiamonds: have this many
};

struct Options {
  size_t max_nodes = 400000;
  // Greedy search with backtracking: commit to each next diamond (or plan
  // stage) as soon as one is found, each search of at most segment_nodes.
  bool commit = false;
  size_t segment_nodes = 20000;
  // Moves with Space held (digging and collecting without stepping).
  bool space_moves = false;
  // Weight of the scans already spent against the distance still to go:
  // 0 is pure greed, 1 an even trade.
  double time_weight = 0.25;
  // Cells around the hero inside which moving enemies and amoeba tell
  // states apart; farther away they are taken as equal.
  int near = 4;
  // When above 0, the same cave at scans in different buckets of this many
  // scans counts as different, so that waiting is tried.
  int time_bucket = 0;
  // When above 0, only the cells this close to the hero tell states apart:
  // a much coarser search that forgets what happened far behind.
  int local = 0;
  // Tell apart caves that differ only in where sand was dug.
  bool exact_sand = false;
  std::vector<Stage> stages;
  // Cells that must keep the tile they start with while the amoeba lives
  // (the door of an amoeba's room, say).
  std::vector<Waypoint> guards;
  // A known beginning to continue from.
  std::string prefix;
  bool verbose = false;
};

struct Result {
  bool found = false;
  std::string moves;
  int time_left = 0;  // game seconds left when the hero entered the exit
  size_t nodes = 0;
  // The best partial run when nothing was found: how far it got.
  int best_collected = 0;
  std::string best_moves;
};

Result Solve(Engine& engine, const Options& options);

// Where a run of moves takes the hero: after each move (index 0 is the
// start), the cells of every hero and the diamonds collected so far.
struct Mark {
  std::vector<int> heroes;
  int collected = 0;
  bool operator==(const Mark&) const = default;
};
std::vector<Mark> Trail(Engine& engine, const std::string& moves);

// Plays moves made at another time of day so that the hero keeps to their
// trail here: where chance holds him back (a push that fails this scan, a
// rock that has not yet fallen) he keeps the key held, or waits, until he
// stands where the trail says; where chance lets him ahead, the moves that
// were only waiting are skipped. `found` when the cave is completed; else
// best_moves holds the moves that still kept to the trail.
Result Follow(Engine& engine, const std::string& moves,
              const std::vector<Mark>& trail, int patience);

}  // namespace qz::before
