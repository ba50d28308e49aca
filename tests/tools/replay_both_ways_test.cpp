// Every stored solution ends alike through `quarvel-tool simulate` and through
// the cave search's engine, which plays the same game loop pass by pass with
// snapshots: a cave the search proves is a cave simulate finishes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/tiles.hpp"
#include "game/moves.hpp"
#include "game/session.hpp"
#include "resources/cave_files.hpp"
#include "solver/engine.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

namespace fs = std::filesystem;

// Plays every stored solution twice, once inside this process through search::Engine and once by
// starting quarvel-tool, and compares the two ends as text. Each name here becomes one
// parameterised test, which goes through that episode's caves at two seeds. AsSimulateJson puts
// the engine's last snapshot into the layout simulate prints, so spacing and field order count as
// much as the values. The engine has to go first, because the number of moves it used becomes
// simulate's --scans.
const char* const kEpisodes[] = {"QUARVEL1", "QUARVEL2", "QUARVEL3", "QUARVEL4",
                                 "QUARVEL5", "QUARVEL6", "QUARVEL7", "QUARVEL8",
                                 "QURVEL10", "QURVEL11"};

using testing::ToolPath;

// The end of a replay written as simulate writes its JSON.
std::string AsSimulateJson(const search::Snapshot& s) {
  const GameSnapshot& g = s.game;
  std::string out = "{\n";
  const std::pair<const char*, int32_t> fields[] = {
      {"game_state", g.Get(&Session::game_state)},
      {"lives", g.Get(&Session::lives)},
      {"score", g.Get(&Session::score)},
      {"time_left", g.Get(&Session::time_left)},
      {"diamonds_collected", g.Get(&Session::diamonds_collected)},
      {"diamonds_needed", g.Get(&Session::diamonds_needed)},
      {"diamond_value", g.Get(&Session::diamond_value)},
      {"amoeba_count", g.Get(&Session::amoeba_count)},
      {"amoeba_time", g.Get(&Session::amoeba_time)},
      {"magic_wall_time", g.Get(&Session::magic_wall_time)},
      {"width", g.width},
      {"height", g.height},
  };
  // Each field can end in a comma because scans, completed and the two planes still follow.
  for (const auto& [name, value] : fields)
    out += "  \"" + std::string(name) + "\": " + std::to_string(value) + ",\n";
  out += "  \"scans\": " + std::to_string(s.scans) + ",\n";
  out += std::string("  \"completed\": ") +
         (search::Completed(s) ? "true" : "false") + ",\n";
  // Cells are read row by row from (1, 1), and no comma or line break follows the closing bracket:
  // the caller adds what separates the planes.
  auto plane = [&](const char* name, auto cell) {
    out += "  \"" + std::string(name) + "\": [";
    for (int y = 1; y <= g.height; ++y) {
      out += y > 1 ? ",\n    [" : "\n    [";
      for (int x = 1; x <= g.width; ++x)
        out += (x > 1 ? ", " : "") + std::to_string(cell(x, y));
      out += "]";
    }
    out += "\n  ]";
  };
  plane("tiles", [&](int x, int y) { return int{g.Tile(x, y)}; });
  out += ",\n";
  plane("state", [&](int x, int y) { return int{g.State(x, y)}; });
  out += "\n}\n";
  return out;
}

class BothWays : public ::testing::TestWithParam<const char*> {};

TEST_P(BothWays, EveryStoredSolutionEndsAlikeInSimulateAndTheSearch) {
  if (!fs::exists(ToolPath())) GTEST_SKIP() << "no " << ToolPath();
  const std::string name = GetParam();
  const fs::path folder = fs::path(QZ_ASSETS_DIR) / "episodes" / name;
  ASSERT_EQ(LoadEpisode("*" + name + ".EPI"), "");
  // Engine::Run assigns the record it gets into the global episode and plays there, so the records
  // are taken from a copy that those runs do not touch.
  const Episode loaded = episode;
  for (int cave = 1; cave <= kCaveCount; ++cave) {
    const std::string cave_name(CaveName(cave));
    SCOPED_TRACE(name + " " + cave_name);
    const std::string moves =
        ReadMovesFile((folder / (cave_name + ".moves")).string());
    // With no moves the engine would stay at its root and the solution would go untried.
    ASSERT_FALSE(moves.empty());
    // Seed 0 as the solutions are proven, and noon, where many do not
    // finish: both ways must end alike either way.
    for (const uint32_t seed : {0u, 43200000u}) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      std::string engine_end;
      size_t used = 0;
      const bool appeared = search::Engine::Run(
          loaded.Cave(cave), cave, seed, [&](search::Engine& e) {
            engine_end = AsSimulateJson(search::Replay(e, moves, &used));
          });
      ASSERT_TRUE(appeared);
      // simulate gets the whole move string but stops after as many scans as the engine played
      // moves, so moves left over after the cave's end count for neither side.
      const std::string simulate_end =
          testing::RunShell("'" + ToolPath() + "' simulate --episode '*" +
                            name + ".EPI' --cave " + std::to_string(cave) +
                            " --seed " + std::to_string(seed) + " --moves " +
                            moves + " --scans " + std::to_string(used))
              .out;
      // A mismatch does not stop the loop, so one run lists all the caves and seeds that differ.
      EXPECT_EQ(engine_end, simulate_end);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, BothWays, ::testing::ValuesIn(kEpisodes));

}  // namespace
}  // namespace qz
