// What can be told of a cave without playing it: whether the exit can be
// reached at all, whether there are diamonds enough to be had, whether the
// time could ever do. Each answer errs towards "can be": a cave is called
// not finishable only when it has been shown, and the reason says how.
#pragma once

#include <string>

#include "solver/engine.hpp"

namespace qz::search {

struct Finishable {
  bool can = true;
  std::string reason;  // why not, in words a cave maker reads
};

// On the cave as it stands when the hero has come in.
Finishable Analyse(const Snapshot& start, int cave_number);

}  // namespace qz::search
