// The JSON object simulate and replay print: where a cave stands.
#pragma once

#include <cstdint>
#include <string>

#include "base/tiles.hpp"

namespace qz::tool {

struct Snapshot {
  int game_state = 0, lives = 0, score = 0, time_left = 0;
  int diamonds_collected = 0, diamonds_needed = 0, diamond_value = 0;
  int amoeba_count = 0, amoeba_time = 0, magic_wall_time = 0;
  int width = 0, height = 0;
  Plane tiles{}, state{};
};

// The session and the running cave as they are now.
Snapshot TakeSnapshot();
// `extra`: further "name": value lines to put first, where a reader looks
// (replay's "matches"), each ending with ",\n".
void PrintCaveJson(const Snapshot& s, int64_t scans, bool completed,
                   const std::string& extra);

}  // namespace qz::tool
