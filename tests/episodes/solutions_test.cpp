// The built-in episodes: every cave is finished by the moves stored beside
// its map, played by `quarvel-tool simulate` on the episode as the pack holds
// it, at every time of day below (a cave starts from the clock, so a player
// never plays at one seed only), and `quarvel-tool validate` finds nothing
// wrong. A change to the rules
// that breaks a cave shows up here. Also: validate reports the faults it is
// there to catch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/cave_format.hpp"
#include "base/tiles.hpp"
#include "game/moves.hpp"
#include "resources/cave_files.hpp"
#include "resources/text_map.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

namespace fs = std::filesystem;

const char* const kEpisodes[] = {"QUARVEL1", "QUARVEL2", "QUARVEL3", "QUARVEL4",
                                 "QUARVEL5", "QUARVEL6", "QUARVEL7", "QUARVEL8",
                                 "QURVEL10", "QURVEL11"};

// UTC milliseconds of the day: midnight and just after, early morning, the
// working day, the evening and the last millisecond before midnight.
const uint32_t kSeeds[] = {0,        1,        3600000,  21600000, 36000000,
                           43200000, 54000000, 72000000, 86399999};

fs::path EpisodeFolder(const std::string& name) {
  return fs::path(__FILE__).parent_path().parent_path().parent_path() /
         "assets" / "episodes" / name;
}

using testing::ToolPath;
using testing::ToolRun;
ToolRun Tool(const std::string& args) { return testing::RunTool(args); }

class BuiltInEpisode : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists(ToolPath())) GTEST_SKIP() << "no " << ToolPath();
  }
};

TEST_P(BuiltInEpisode, EveryCaveIsFinishedByItsMoves) {
  const std::string name = GetParam();
  // Until an episode has its maps the pack carries a stand-in for it.
  if (!fs::exists(EpisodeFolder(name)))
    GTEST_SKIP() << "no maps for " << name << " yet";
  for (int cave = 1; cave <= kCaveCount; ++cave) {
    const std::string cave_name(CaveName(cave));
    const fs::path folder = EpisodeFolder(name);
    const std::string main_moves =
        ReadMovesFile((folder / (cave_name + ".moves")).string());
    ASSERT_FALSE(main_moves.empty())
        << "no moves for " << name << " " << cave_name;
    for (const uint32_t seed : kSeeds) {
      SCOPED_TRACE(name + " " + cave_name + " at " + std::to_string(seed));
      // Where chance takes the main moves elsewhere, the seed has its own.
      const fs::path own =
          folder / (cave_name + "." + std::to_string(seed) + ".moves");
      const std::string moves = seed != 0 && fs::exists(own)
                                    ? ReadMovesFile(own.string())
                                    : main_moves;
      ASSERT_FALSE(moves.empty()) << own;
      const ToolRun run =
          Tool("simulate --episode '*" + name + ".EPI' --cave " +
               std::to_string(cave) + " --seed " + std::to_string(seed) +
               " --moves " + moves);
      ASSERT_EQ(run.status, 0) << run.out;
      EXPECT_NE(run.out.find("\"completed\": true"), std::string::npos)
          << name << " " << cave_name << " at seed " << seed
          << " is not finished by its moves";
    }
  }
}

TEST_P(BuiltInEpisode, ValidatesWithoutProblems) {
  const ToolRun run = Tool(std::string("validate '*") + GetParam() + ".EPI'");
  EXPECT_EQ(run.status, 0) << run.out;
}

INSTANTIATE_TEST_SUITE_P(All, BuiltInEpisode, ::testing::ValuesIn(kEpisodes));

// A cave of the stand-in shape, 20 x 14, with rows written like a text map.
CaveRecord Cave(std::initializer_list<const char*> rows) {
  CaveRecord r = DefaultCaveRecord();
  int y = 1;
  for (const char* row : rows) {
    for (int x = 1; row[x - 1] != 0; ++x) {
      // A butterfly as the editor places it, with no preset heading.
      r.map[CellIndex(x, y)] =
          row[x - 1] == 'b' ? tile::kButterfly : TextMapTile(row[x - 1]);
    }
    ++y;
  }
  return r;
}

TEST(Validate, ReportsEachFaultOnALineOfItsOwn) {
  if (!fs::exists(ToolPath())) GTEST_SKIP() << "no " << ToolPath();
  Episode e;
  e.caves.fill(DefaultCaveRecord());
  e.Cave(1).time = 0;
  e.Cave(1).width = 70;
  e.Cave(2) = Cave({"WWWWWWWWWWWWWWWWWWWW", "WP.................W",
                    "W..................W", "WWWWWWWWWWWWWWWWWWWW"});
  e.Cave(2).height = 4;            // too low, and no exit
  e.Cave(3).diamonds_needed = 12;  // one diamond and one butterfly: ten
  e.Cave(3).map[CellIndex(10, 8)] = tile::kButterfly;
  // A square shuttles along the hero's corridor and meets him.
  e.Cave(4) = Cave({"WWWWWWWWWWWWWWWWWWWW", "WP               QdW",
                    "WwwwwwwwwwwwwwwwwwwW", "W.................XW",
                    "WWWWWWWWWWWWWWWWWWWW"});
  e.Cave(4).height = 14;
  for (int x = 1; x <= 20; ++x)
    for (int y = 6; y <= 14; ++y) e.Cave(4).map[CellIndex(x, y)] = tile::kBlock;
  // An amoeba shut in a room of 18 cells makes up for missing diamonds.
  e.Cave(5) = DefaultCaveRecord();
  e.Cave(5).diamonds_needed = 19;
  for (int x = 5; x <= 10; ++x)
    for (int y = 5; y <= 7; ++y) e.Cave(5).map[CellIndex(x, y)] = tile::kSand;
  for (int x = 4; x <= 11; ++x) e.Cave(5).map[CellIndex(x, 4)] = tile::kWall;
  for (int x = 4; x <= 11; ++x) e.Cave(5).map[CellIndex(x, 8)] = tile::kWall;
  for (int y = 4; y <= 8; ++y) e.Cave(5).map[CellIndex(4, y)] = tile::kWall;
  for (int y = 4; y <= 8; ++y) e.Cave(5).map[CellIndex(11, y)] = tile::kWall;
  e.Cave(5).map[CellIndex(7, 6)] = tile::kAmoeba;

  const fs::path dir = fs::path(::testing::TempDir()) / "validate_faults";
  fs::create_directories(dir);
  const std::string file = (dir / "FAULTS.EPI").string();
  ASSERT_TRUE(SaveEpisodeFile(file, e));
  const ToolRun run = Tool("validate '" + file + "'");
  EXPECT_EQ(run.status, 1);
  const std::string& out = run.out;
  EXPECT_NE(out.find("FAULTS.EPI A: time is 0, outside 1..999\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("FAULTS.EPI A: width is 70, outside 20..64\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("FAULTS.EPI B: height is 4, outside 14..48\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("FAULTS.EPI B: no exit\n"), std::string::npos) << out;
  EXPECT_NE(
      out.find("FAULTS.EPI C: needs 12 diamonds but at most 10 can be had\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("FAULTS.EPI D: the hero dies"), std::string::npos) << out;
  EXPECT_EQ(out.find("FAULTS.EPI E:"), std::string::npos) << out;
  EXPECT_EQ(out.find("FAULTS.EPI F:"), std::string::npos) << out;
}

TEST(Validate, AnEpisodeThatCannotBeReadIsAnErrorNotAVerdict) {
  if (!fs::exists(ToolPath())) GTEST_SKIP() << "no " << ToolPath();
  const fs::path dir = fs::path(::testing::TempDir()) / "validate_unreadable";
  fs::create_directories(dir);
  std::ofstream(dir / "BROKEN.EPI") << "QUARVELZINTCAVE1 and then nothing";
  const ToolRun run = Tool("validate '" + (dir / "BROKEN.EPI").string() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("WRONG FORMAT"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qz
