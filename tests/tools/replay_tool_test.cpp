// quarvel-tool's recordings: simulate --record, replay and info, run as a
// cave maker runs them; the amoeba's reseeding in the middle of a scan is
// one of the clock readings a recording must bring back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/recording_files.hpp"
#include "resources/recordings.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

namespace fs = std::filesystem;

using testing::ToolRun;

// Runs quarvel-tool as a separate program and judges it by its exit status, its printed text and
// the files it leaves. Each test works in a folder named after itself, emptied in SetUp, so that a
// file from an earlier run cannot pass for a new one. One test records a run, replays it and then
// alters a clock reading to see the mismatch reported; the others ask for screenshots at given
// moments and feed in damaged recordings. Without the tool the tests are skipped.
class ReplayTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(testing::ToolPath()))
      GTEST_SKIP() << "no " << testing::ToolPath();
    dir_ =
        fs::path(::testing::TempDir()) /
        ("replay_" +
         std::string(
             ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  // Standard output and error together.
  static ToolRun Tool(const std::string& args) {
    return testing::RunTool(args);
  }
  // Takes everything from the "tiles" key to the end, so the comparison also covers what is
  // printed after the tiles and leaves out the fields before them. Output without the key gives an
  // empty string.
  static std::string Tiles(const std::string& json) {
    const auto at = json.find("\"tiles\"");
    return at == std::string::npos ? std::string() : json.substr(at);
  }
  fs::path dir_;
};

// A growing amoeba in a closed hall of sand, the hero walled off beside it.
constexpr char kAmoebaHall[] =
    "TIME 200\nREQUIRE 1\nDPOINTS 5\nAMOEBA 40\nWIDTH 20\nHEIGHT 14\nMAPSTART\n"
    "wwwwwwwwwwwwwwwwwwww\n"
    "wP.wd..............w\n"
    "w..w...............w\n"
    "wwww...............w\n"
    "w..................w\n"
    "w.........a........w\n"
    "w..................w\n"
    "w..................w\n"
    "w.....a............w\n"
    "w..................w\n"
    "w..................w\n"
    "w..................w\n"
    "w.................Xw\n"
    "wwwwwwwwwwwwwwwwwwww\n"
    "MAPEND\n";

TEST_F(ReplayTool, TheAmoebasReseedingIsRecordedAndPlayedBack) {
  const std::string map = Path("amoeba.map");
  std::ofstream(map, std::ios::binary) << kAmoebaHall;
  const std::string rec = Path("amoeba.rec");
  const ToolRun made =
      Tool("simulate --map '" + map +
           "' --moves RDDR --scans 400 --seed 51234 --record '" + rec + "'");
  ASSERT_EQ(made.status, 0) << made.out;

  Recording r;
  ASSERT_EQ(LoadRecordingFile(rec, &r), "");
  // The set-up's reading and many more taken as the amoeba grew.
  ASSERT_GT(r.clock.size(), 10u);
  const ToolRun info = Tool("info '" + rec + "'");
  EXPECT_EQ(info.status, 0) << info.out;
  EXPECT_NE(
      info.out.find("\"clock_readings\":" + std::to_string(r.clock.size())),
      std::string::npos)
      << info.out;

  const ToolRun replayed = Tool("replay '" + rec + "'");
  ASSERT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_NE(replayed.out.find("\"matches\": true"), std::string::npos)
      << replayed.out;
  EXPECT_EQ(Tiles(replayed.out), Tiles(made.out));

  // One reading out of place and the amoeba grows otherwise.
  r.clock[r.clock.size() / 2] += 1;
  const std::string wrong = Path("wrong.rec");
  ASSERT_TRUE(SaveRecordingFile(wrong, r));
  const ToolRun diverged = Tool("replay '" + wrong + "'");
  EXPECT_EQ(diverged.status, 0);
  // Where a reader looks first, and as the exit status when asked for.
  EXPECT_EQ(diverged.out.rfind("{\n  \"matches\": false,\n", 0), 0u)
      << diverged.out;
  EXPECT_EQ(Tool("replay --check '" + wrong + "'").status, 1);
  EXPECT_EQ(Tool("replay --check '" + rec + "'").status, 0);
}

TEST_F(ReplayTool, ScreenshotsAreTakenAtTheirMoments) {
  const std::string map = Path("amoeba.map");
  std::ofstream(map, std::ios::binary) << kAmoebaHall;
  const std::string rec = Path("run.rec");
  ASSERT_EQ(
      Tool("simulate --map '" + map + "' --moves RR --record '" + rec + "'")
          .status,
      0);
  // The moments are given out of order on purpose: each must still get its own file, named by the
  // prefix, a dash and the milliseconds.
  const ToolRun shot = Tool("replay '" + rec + "' --screenshot '" + Path("at") +
                            "' --at 3000,100");
  EXPECT_EQ(shot.status, 0) << shot.out;
  EXPECT_TRUE(fs::exists(Path("at-100.png")));
  EXPECT_TRUE(fs::exists(Path("at-3000.png")));
  // A moment after the end has no frame, and says so.
  const ToolRun late = Tool("replay '" + rec + "' --screenshot '" +
                            Path("late") + "' --at 600000");
  EXPECT_EQ(late.status, 1);
  EXPECT_NE(late.out.find("no frame at 600000 ms"), std::string::npos)
      << late.out;
}

TEST_F(ReplayTool, BadRecordingsAreRefusedWithWhatIsWrong) {
  Recording r;
  r.cave.width = 20;
  r.cave.height = 14;
  const std::vector<uint8_t> good = EncodeRecording(r);
  // The stream is a temporary, closed at the end of its statement, so the file is complete on disk
  // before its path is returned to the tool's command line.
  auto write = [&](const std::string& name, std::vector<uint8_t> bytes) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  };
  std::vector<uint8_t> newer = good;
  // The version follows the 16 bytes that name the format, so raising this one byte leaves a file
  // that is known as a recording but too new to play.
  newer[16] = kRecordingVersion + 1;
  const struct {
    std::string file;
    const char* says;
  } cases[] = {
      {write("cut.rec", {good.begin(), good.begin() + good.size() / 2}),
       "cut short"},
      {write("newer.rec", newer), "newer version of the game"},
      {write("foreign.rec", {'Q', 'U', 'A', 'R', 'V', 'E', 'L', 'Z', 'I', 'N',
                             'T', 'C', 'A', 'V', 'E', '1', 0,   0,   0,   0}),
       "not a Quarvel Zint recording"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* command : {"replay", "info"}) {
      const ToolRun run = Tool(std::string(command) + " '" + c.file + "'");
      EXPECT_EQ(run.status, 1) << run.out;
      EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
  }
  EXPECT_EQ(Tool("replay").status, 2);
  // The cut file by itself gives status 1, so the 2 shows that --at without --screenshot is
  // refused as a wrong command line before the file's damage counts.
  EXPECT_EQ(Tool("replay '" + cases[0].file + "' --at 5").status, 2);
}

}  // namespace
}  // namespace qz
