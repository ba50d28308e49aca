// Which parts of two games differ, for the failure messages of tests that
// compare whole games.
#pragma once

#include <string>

#include "game/snapshot.hpp"

namespace qz::testing {

inline std::string Differences(const GameSnapshot& a, const GameSnapshot& b) {
  std::string out;
  auto note = [&](bool same, const char* what) {
    if (!same) out += std::string(" ") + what;
  };
  note(a.tiles == b.tiles && a.state == b.state && a.cover == b.cover,
       "planes");
  note(a.session == b.session, "session");
  note(a.anim == b.anim, "animation");
  note(a.random == b.random, "random");
  note(a.tick_counts == b.tick_counts, "timers");
  note(a.key_down == b.key_down && a.queued_keys == b.queued_keys, "keys");
  note(a.ticks == b.ticks, "clock");
  for (int k = 0; k < kAnimationFieldCount; ++k)
    if (a.anim[k] != b.anim[k])
      out += " anim[" + std::to_string(k) + "] " + std::to_string(a.anim[k]) +
             "/" + std::to_string(b.anim[k]);
  for (int k = 0; k < kSessionFieldCount; ++k)
    if (a.session[k] != b.session[k])
      out += " session[" + std::to_string(k) + "] " +
             std::to_string(a.session[k]) + "/" + std::to_string(b.session[k]);
  return out;
}

}  // namespace qz::testing
