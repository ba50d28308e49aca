// The rules through the whole session: quarvel-tool simulate and import,
// run as a cave maker runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tool_run.hpp"

namespace qz {
namespace {

using testing::ToolRun;

// Runs the built tool through the shell, with one directory per test, named after it, so that
// tests writing the same file name, such as walk.map, do not disturb each other. There is no
// clean-up afterwards: the files stay to be looked at until the same test runs again.
class SimulateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = testing::ToolPath();
    // GTEST_SKIP also returns from SetUp, so dir_ stays empty, and gtest then leaves out the test
    // body, which would otherwise write its files relative to the working directory.
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "no " << tool_;
    dir_ =
        std::filesystem::path(::testing::TempDir()) /
        ("simulate_" +
         std::string(
             ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Without this, a walk.lev left by an earlier run could make an import that writes nothing
    // look as if it had worked.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (dir_ / name).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool is started on it. Binary mode keeps the line ends exactly as the test
    // gives them.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Standard error goes to a file; only the output is kept.
  ToolRun Tool(const std::string& args) {
    // The quotes keep a path with blanks in one piece, but only for the paths added here: args
    // goes to the shell as it is, so callers quote their own paths. Each run truncates the err
    // file.
    return testing::RunShell("'" + tool_ + "' " + args + " 2>'" +
                             (dir_ / "err").string() + "'");
  }
  // Gives the messages of the latest Tool call only, so it has to be read before the next one. A
  // file that cannot be opened reads as an empty string.
  std::string Err() {
    std::ifstream in(dir_ / "err");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string tool_;
  std::filesystem::path dir_;
};

// 20 x 14, the hero at (2, 2) with two diamonds and the exit to its right.
constexpr char kWalk[] =
    "TIME 100\nREQUIRE 2\nDPOINTS 5\nDEXTRA 9\nWIDTH 20\nHEIGHT 14\nMAPSTART\n"
    "wwwwwwwwwwwwwwwwwwww\n"
    "wPdd X.............w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "wwwwwwwwwwwwwwwwwwww\n"
    "MAPEND\n";

TEST_F(SimulateTest, MovesPlayTheCaveUntilTheHeroIsOut) {
  const std::string map = Write("walk.map", kWalk);
  const ToolRun start = Tool("simulate --map '" + map + "'");
  // Err() is evaluated only when the assertion fails, after the run it reports on.
  ASSERT_EQ(start.status, 0) << Err();
  EXPECT_NE(start.out.find("\"game_state\": 3,"), std::string::npos)
      << start.out;
  EXPECT_NE(start.out.find("\"scans\": 0,"), std::string::npos);
  // Without moves the cave is printed as loaded. The map row "wPdd X." becomes wall 3, hero 6, two
  // diamonds 23, empty 75, exit 1 and sand 5.
  EXPECT_NE(start.out.find("[3, 6, 23, 23, 75, 1, 5,"), std::string::npos)
      << start.out;

  const ToolRun walk = Tool("simulate --map '" + map + "' --moves RRRR");
  ASSERT_EQ(walk.status, 0) << Err();
  // Four steps take the hero from column 2 to the exit in column 6, one scan each. Both diamonds
  // count DPOINTS, 2 x 5 = 10, and only then does the value change to the 9 of DEXTRA. The row
  // shows columns 2 to 5 emptied and the hero standing where the exit was.
  for (const char* field :
       {"\"game_state\": 7,", "\"score\": 10,", "\"diamonds_collected\": 2,",
        "\"diamond_value\": 9,", "\"scans\": 4,", "\"completed\": true,",
        "[3, 75, 75, 75, 75, 6, 5,"})
    EXPECT_NE(walk.out.find(field), std::string::npos) << field << "\n"
                                                       << walk.out;

  // Held keys: Space digs in place, a released key stops the hero.
  const ToolRun dig =
      Tool("simulate --map '" + map + "' --moves dR.. --scans 6");
  ASSERT_EQ(dig.status, 0) << Err();
  // Six scans are asked for but only four moves given, so the run goes on for two scans after the
  // moves have ended.
  EXPECT_NE(dig.out.find("\"scans\": 6,"), std::string::npos);
  EXPECT_NE(dig.out.find("\"diamonds_collected\": 1,"), std::string::npos)
      << dig.out;
  // Only R moved the hero: one step, onto the first diamond in column 3. The second diamond and
  // the exit are untouched.
  EXPECT_NE(dig.out.find("[3, 75, 6, 23, 75, 1,"), std::string::npos)
      << dig.out;
  // This is the row below: d removed the sand under the hero's first place, in column 2, without
  // the hero going there.
  EXPECT_NE(dig.out.find("[3, 75, 5, 5,"), std::string::npos) << dig.out;

  // Past its end the bonus is counted and the session stops by itself.
  const ToolRun done =
      Tool("simulate --map '" + map + "' --moves RRRR --scans 500");
  EXPECT_NE(done.out.find("\"game_state\": 8,"), std::string::npos) << done.out;
  // 10 points for the diamonds and one for each of the 99 seconds make 109.
  EXPECT_NE(done.out.find("\"score\": 109,"),
            std::string::npos);  // 99 seconds left
  EXPECT_NE(done.out.find("\"completed\": true,"), std::string::npos);
}

TEST_F(SimulateTest, ImportWritesACaveFileThatPlaysTheSame) {
  const std::string map = Write("walk.map", kWalk);
  const std::string lev = (dir_ / "walk.lev").string();
  ASSERT_EQ(Tool("import '" + map + "' '" + lev + "'").status, 0) << Err();
  const ToolRun from_map =
      Tool("simulate --map '" + map + "' --moves RRD --seed 4321");
  const ToolRun from_lev =
      Tool("simulate --cave-file '" + lev + "' --moves RRD --seed 4321");
  EXPECT_EQ(from_map.status, 0);
  // The whole output is compared, so anything the import lost that shows in the final state would
  // be noticed. Both runs name the same seed, because the course of a cave may depend on it.
  EXPECT_EQ(from_map.out, from_lev.out);

  // Each way an import can fail here ends with status 2: a map without its end mark, a map that
  // does not exist, a target in a directory that does not exist, and no target at all.
  EXPECT_EQ(
      Tool("import '" + Write("open.map", "MAPSTART\nw\n") + "' '" + lev + "'")
          .status,
      2);
  EXPECT_NE(Err().find("MAPEND"), std::string::npos);
  EXPECT_EQ(Tool("import '" + (dir_ / "none.map").string() + "' '" + lev + "'")
                .status,
            2);
  EXPECT_EQ(
      Tool("import '" + map + "' '" + (dir_ / "no/such/dir.lev").string() + "'")
          .status,
      2);
  EXPECT_EQ(Tool("import '" + map + "'").status, 2);
}

TEST_F(SimulateTest, BadOptionsAndFilesAreRefused) {
  const std::string map = Write("walk.map", kWalk);
  // Each row holds what follows "simulate" and a piece of the message it must cause. A message may
  // name the option that is absent rather than the one given: --cave beside a map asks for
  // --episode, and --episode alone asks for --cave.
  const struct {
    std::string args;
    const char* says;
  } cases[] = {
      {"", "exactly one"},
      {"--map '" + map + "' --moves RX", "--moves"},
      {"--map '" + map + "' --seed 86400000", "--seed"},
      {"--map '" + map + "' --scans -1", "--scans"},
      {"--map '" + map + "' --scans", "needs a value"},
      {"--map '" + map + "' --frobnicate 1", "unknown option"},
      {"--map '" + map + "' --cave 3", "--episode"},
      {"--episode x.epi", "--cave"},
      {"--map '" + (dir_ / "none.map").string() + "'", "DATA ERROR"},
      {"--map '" + Write("open.map", "MAPSTART\n") + "'", "LOAD MAP MATRIX"},
      {"--cave-file '" + map + "'", "WRONG FORMAT"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool("simulate " + c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    // A refused run prints nothing on standard output, so a caller reading it cannot take half a
    // result for a real one.
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(Err().find(c.says), std::string::npos) << c.args << ": " << Err();
  }
  const ToolRun help = Tool("simulate --help");
  EXPECT_EQ(help.status, 0);
  // Tool keeps standard error apart, so finding the text here shows that help which was asked for
  // goes to standard output.
  EXPECT_NE(help.out.find("--moves"), std::string::npos);
}

TEST_F(SimulateTest, ABusyCaveRunsTenThousandScansTheSameWayEveryTime) {
  // Amoeba, magic walls under rocks, squares and butterflies in sand and
  // corridors, slime and expanding walls; no time limit within the run.
  const std::string map = Write("busy.map",
                                "TIME 1400\nAMOEBA 75\nREQUIRE 20\nPERMEABLE "
                                "3\nWIDTH 40\nHEIGHT 22\nMAPSTART\n"
                                "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\n"
                                "wP.....rrrr..........d.d.d.d......r....w\n"
                                "w......................................w\n"
                                "w..a......    O     ..........rrrr.....w\n"
                                "w.........wwwwwwwwww..........MMMM.....w\n"
                                "w......................................w\n"
                                "w...r.r.r.r...   B      ...............w\n"
                                "w.......................x..............w\n"
                                "w....ddd......rrr......................w\n"
                                "w....sss.......s.......        q       w\n"
                                "w......................................w\n"
                                "w..........   c    ....................w\n"
                                "w......................a...............w\n"
                                "w...rrrr.......................rrrrr...w\n"
                                "w...MMMM.......................MMMMM...w\n"
                                "w......................................w\n"
                                "w.........o.........b..................w\n"
                                "w......................................w\n"
                                "w...........x...................r......w\n"
                                "w.......rrr......................d.....w\n"
                                "w......................................X\n"
                                "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\n"
                                "MAPEND\n");
  // There are 48 moves, used up early in the run; nearly all of the 10000 scans are the cave
  // working on its own.
  const std::string moves = "RRRRRRDDDDLLLLrrrrUUUUdddd....RRRRRRRRRRDDDDDDDD";
  const std::string args = "simulate --map '" + map +
                           "' --seed 12345 --moves " + moves + " --scans 10000";
  const ToolRun first = Tool(args);
  ASSERT_EQ(first.status, 0) << Err();
  // Reaching the full count shows that the session did not stop early, which would make the
  // comparison below far weaker. The output is cut to 400 characters to keep a failure readable.
  EXPECT_NE(first.out.find("\"scans\": 10000,"), std::string::npos)
      << first.out.substr(0, 400);
  const ToolRun second = Tool(args);
  EXPECT_EQ(first.out, second.out);
  // The seed does matter.
  const std::string shorter =
      "simulate --map '" + map + "' --moves " + moves + " --scans 300";
  // Without this, a tool that ignored --seed would pass the comparison above. Only the seed
  // differs between the two runs.
  EXPECT_NE(Tool(shorter + " --seed 12345").out,
            Tool(shorter + " --seed 54321").out);
}

}  // namespace
}  // namespace qz
