// Proving a cave at one time of day: first what can be told without playing
// (see analysis.hpp), then a route from another time of day kept to where
// chance allows, then searches of several kinds in turn, each given more
// nodes than the last, until one finishes the cave or the caller says stop.
// A route is reported proven only once the game's own pass, played from the
// start, has taken the hero through the exit with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "solver/engine.hpp"
#include "solver/search.hpp"

namespace qz::search {

struct Proof {
  bool proven = false;
  std::string moves;            // the route: one key per scan
  int time_left = 0;            // game seconds left as the hero got out
  int seconds_used = 0;         // of the cave's time
  double slack = 0;             // the cave's time over the seconds used
  int longest_still = 0;        // scans in a row the hero stands still
  std::string reason;           // how it was found, or why it was not
  bool not_finishable = false;  // shown so, not just not found
  size_t nodes = 0;
  int best_collected = 0;  // not proven: the best partial run's diamonds
  std::string best_moves;
};

struct ProveOptions {
  // Asked now and then; true stops the proof (it is then not proven).
  std::function<bool()> stop;
  // A route found at another time of day and where it took the hero there.
  std::string follow;
  std::vector<Mark> trail;
  bool verbose = false;
};

// In an engine positioned where the hero has come in.
Proof Prove(Engine& engine, int cave_number, const ProveOptions& options);

// Plays `moves` from the start: whether they finish the cave, and the
// figures a proof reports of them.
Proof Confirm(Engine& engine, const std::string& moves);

}  // namespace qz::search
