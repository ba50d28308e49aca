// A best-first search for a move string that completes a cave, over the
// real cave scan (see engine.hpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "solver/engine.hpp"

namespace qz::search {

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
  // Living amoeba counts against a cave as much as every diamond needed,
  // and while it lives a diamond taken counts no more than one lying about:
  // the search first gets it to ripen (shut in, then waited for) or to turn
  // to rocks, and only then gathers.
  bool amoeba_first = false;
  std::vector<Stage> stages;
  // Cells that must keep the tile they start with while the amoeba lives
  // (the door of an amoeba's room, say).
  std::vector<Waypoint> guards;
  // A known beginning to continue from.
  std::string prefix;
  bool verbose = false;
  // Asked now and then; true ends the search as if its nodes were spent.
  std::function<bool()> stop;
};

struct Result {
  bool found = false;
  std::string moves;
  int time_left = 0;  // game seconds left when the hero entered the exit
  size_t nodes = 0;
  size_t steps = 0;  // scans played, children not kept included
  size_t bytes = 0;  // what the nodes and their games took
  // Distances asked for, and those read off a field kept from before.
  uint64_t distances = 0;
  uint64_t distances_reused = 0;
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

}  // namespace qz::search
