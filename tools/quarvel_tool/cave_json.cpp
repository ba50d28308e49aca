#include "cave_json.hpp"

#include <cstdio>
#include <utility>

#include "game/session.hpp"

namespace qz::tool {
namespace {

void PrintPlane(const char* name, const Plane& plane, int width, int height) {
  std::printf("  \"%s\": [", name);
  // Cells count from 1 in both directions and CellIndex turns them into a plane index. Each y
  // becomes one inner array, so a 3 by 2 cave prints two arrays of three numbers.
  for (int y = 1; y <= height; ++y) {
    // The comma goes before every row but the first, as JSON allows none after the last.
    std::printf("%s\n    [", y > 1 ? "," : "");
    for (int x = 1; x <= width; ++x)
      std::printf("%s%d", x > 1 ? ", " : "", plane[CellIndex(x, y)]);
    std::printf("]");
  }
  std::printf("\n  ]");
}

}  // namespace

Snapshot TakeSnapshot() {
  Snapshot s;
  s.game_state = session.game_state;
  s.lives = session.lives;
  s.score = session.score;
  s.time_left = session.time_left;
  s.diamonds_collected = session.diamonds_collected;
  s.diamonds_needed = session.diamonds_needed;
  s.diamond_value = session.diamond_value;
  s.amoeba_count = session.amoeba_count;
  s.amoeba_time = session.amoeba_time;
  s.magic_wall_time = session.magic_wall_time;
  s.width = grid.width;
  s.height = grid.height;
  s.tiles = grid.tiles;
  s.state = grid.state;
  return s;
}

void PrintCaveJson(const Snapshot& s, int64_t scans, bool completed,
                   const std::string& extra) {
  std::printf("{\n");
  std::fputs(extra.c_str(), stdout);
  const std::pair<const char*, int> fields[] = {
      {"game_state", s.game_state},
      {"lives", s.lives},
      {"score", s.score},
      {"time_left", s.time_left},
      {"diamonds_collected", s.diamonds_collected},
      {"diamonds_needed", s.diamonds_needed},
      {"diamond_value", s.diamond_value},
      {"amoeba_count", s.amoeba_count},
      {"amoeba_time", s.amoeba_time},
      {"magic_wall_time", s.magic_wall_time},
      {"width", s.width},
      {"height", s.height},
  };
  for (const auto& [name, value] : fields)
    std::printf("  \"%s\": %d,\n", name, value);
  std::printf("  \"scans\": %lld,\n", static_cast<long long>(scans));
  std::printf("  \"completed\": %s,\n", completed ? "true" : "false");
  PrintPlane("tiles", s.tiles, s.width, s.height);
  std::printf(",\n");
  PrintPlane("state", s.state, s.width, s.height);
  std::printf("\n}\n");
}

}  // namespace qz::tool
