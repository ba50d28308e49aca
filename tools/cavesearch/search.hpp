// A best-first search for a move string that completes a cave, over the
// real cave scan (see engine.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine.hpp"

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

}  // namespace qz::search
