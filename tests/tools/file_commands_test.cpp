// The tool's file commands, run as a cave maker runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/cave_format.hpp"
#include "frontend/high_scores.hpp"
#include "limited_child.hpp"
#include "resources/pack.hpp"
#include "temp_folder.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

// Adds standard error as a field of its own, so tests can check messages apart from output. Inside
// qz, testing:: means the project's helpers, and gtest's own names need the leading ::.
struct ToolRun : testing::ToolRun {
  std::string err;
};

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = testing::ToolPath();
    // A skip in SetUp also skips the test body, so a build without the tool reports skipped tests,
    // not failed ones.
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "no " << tool_;
  }
  // `limits` go before the tool in the shell, such as "timeout 5".
  ToolRun Tool(const std::string& args, const std::string& limits = "") {
    const std::string err_file = folder_.File(".stderr");
    // The shell first enters the test's folder, so plain names and patterns such as u-*.lev
    // resolve there. Standard error goes to a hidden file, which such patterns do not match and
    // which the next run overwrites. With limits "timeout 10" the line becomes cd, then timeout
    // 10, the tool and its arguments.
    const std::string command = "cd '" + folder_.Dir() + "' && " + limits +
                                " '" + tool_ + "' " + args + " 2>'" + err_file +
                                "'";
    ToolRun run;
    // Fills just the inherited status and output; err is read back from the file afterwards.
    static_cast<testing::ToolRun&>(run) = testing::RunShell(command);
    const auto err = folder_.Read(".stderr");
    run.err.assign(err.begin(), err.end());
    return run;
  }
  testing::TempFolder folder_;
  std::string tool_;
};

TEST_F(FileCommands, PackAndUnpackRoundTripEveryKind) {
  Episode episode;
  episode.caves.fill(DefaultCaveRecord());
  // One value differs from the defaults, so the episode is not 20 identical caves when it makes
  // the round trip.
  episode.Cave(9).time = 77;
  folder_.Write("MINE.EPI", EncodeEpisodeFile(episode));
  ASSERT_EQ(Tool("unpack MINE.EPI mine.bin").status, 0);
  EXPECT_EQ(folder_.Read("mine.bin").size(), Episode::kBytes);
  ASSERT_EQ(Tool("pack mine.bin AGAIN.EPI").status, 0);
  // Packing the raw bytes again must give the very file EncodeEpisodeFile made, byte for byte, so
  // the tool and the game's encoder have to agree.
  EXPECT_EQ(folder_.Read("AGAIN.EPI"), folder_.Read("MINE.EPI"));

  folder_.Write("table.bin", std::vector<uint8_t>(160, 0));
  ASSERT_EQ(Tool("pack table.bin High.scr").status, 0);
  ASSERT_EQ(Tool("unpack High.scr table2.bin").status, 0);
  EXPECT_EQ(folder_.Read("table2.bin"), std::vector<uint8_t>(160, 0));

  // Contents of no particular kind also survive the trip when the target is a .pk name.
  folder_.Write("any.txt", {'h', 'e', 'l', 'l', 'o'});
  ASSERT_EQ(Tool("pack any.txt any.pk").status, 0);
  ASSERT_EQ(Tool("unpack any.pk any2.txt").status, 0);
  EXPECT_EQ(folder_.Read("any2.txt"), folder_.Read("any.txt"));

  // A size the kind does not have, and a file the game would refuse.
  const ToolRun wrong_size = Tool("pack any.txt X.LEV");
  // The same five bytes that went into any.pk are refused as X.LEV, and the message must mention
  // 3112.
  EXPECT_EQ(wrong_size.status, 1);
  EXPECT_NE(wrong_size.err.find("3112"), std::string::npos) << wrong_size.err;
  // The file holds the 16 signature bytes and nothing after them, so it looks like a cave but has
  // no body. A refused unpack must leave no output file behind.
  folder_.Write("BAD.LEV",
                std::vector<uint8_t>(kCaveSignature, kCaveSignature + 16));
  const ToolRun refused = Tool("unpack BAD.LEV out.bin");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("FAILED"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(folder_.path / "out.bin"));
}

TEST_F(FileCommands, InfoDescribesWhatTheGameWouldLoad) {
  Episode episode;
  episode.caves.fill(DefaultCaveRecord());
  episode.Cave(20).width = 33;
  folder_.Write("MINE.EPI", EncodeEpisodeFile(episode));
  const ToolRun info = Tool("info MINE.EPI");
  ASSERT_EQ(info.status, 0) << info.err;
  // rfind with position 0 can match only at the start, so a result of 0 means the output begins
  // with this text.
  EXPECT_EQ(
      info.out.rfind(
          "{\"kind\":\"episode\",\"file\":\"MINE.EPI\",\"status\":\"\"", 0),
      0u)
      << info.out;
  // Width 33 was given to cave 20 alone, so finding it beside X4 ties that name to the right
  // record; the other numbers are the default record's.
  EXPECT_NE(
      info.out.find("{\"name\":\"X4\",\"time\":120,\"diamonds_needed\":1,"
                    "\"diamond_points\":5,\"color_scheme\":1,\"width\":33,"),
      std::string::npos)
      << info.out;

  folder_.Write("CAVE.EPI",
                EncodeCaveFile(DefaultCaveRecord()));  // a cave under .EPI
  EXPECT_EQ(Tool("info CAVE.EPI").status, 0);  // told apart by its signature
  folder_.Write("WRONG.EPI", std::vector<uint8_t>(40, 'Q'));
  const ToolRun wrong = Tool("info WRONG.EPI");
  EXPECT_EQ(wrong.status, 1);
  // A refusal puts nothing on standard output, so a script reading the JSON does not receive half
  // a record.
  EXPECT_TRUE(wrong.out.empty());
  EXPECT_NE(wrong.err.find("WRONG FORMAT"), std::string::npos) << wrong.err;

  // The entry is asked for in lower case and compared with what the game's own reader returns for
  // FONT.SPP, so the lookup must ignore case.
  ASSERT_EQ(Tool("pack-extract font.spp font.bin").status, 0);
  ByteStream font;
  ASSERT_TRUE(OpenPackEntry("FONT.SPP", &font));
  EXPECT_EQ(folder_.Read("font.bin"), font.bytes);
  const ToolRun list = Tool("pack-list");
  EXPECT_EQ(list.status, 0);
  // One newline per entry makes the count of newlines the count of entries.
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 130);
  EXPECT_EQ(list.out.rfind("1\t2SEC-6KHZ.SND\t", 0), 0u);
}

TEST_F(FileCommands, InfoJudgesHighScoresByTheGamesOwnLimits) {
  HighScoreTable table;
  SetDefaultHighScoreNames(table);
  table.Entry(1).score = 4321;
  const std::vector<uint8_t> good = EncodeHighScoreFile(table);
  folder_.Write("High.scr", good);
  const ToolRun info = Tool("info High.scr");
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("\"score\":4321"), std::string::npos) << info.out;
  // A whole table, then more than any table can need: the game does not
  // read it, so neither does the tool.
  for (size_t extra :
       {kLongestHighScoreFile - good.size() + 1, size_t{70000}}) {
    // The first extra brings the file to kLongestHighScoreFile + 1 bytes, one past the limit; the
    // second goes far beyond it.
    SCOPED_TRACE(extra);
    std::vector<uint8_t> longer = good;
    longer.resize(good.size() + extra, 0);
    // Read low byte first, 70 11 01 is 0x011170, which is 70000, the same number as the extra
    // bytes.
    if (extra == 70000) longer[0] = 0x70, longer[1] = 0x11, longer[2] = 0x01;
    folder_.Write("High.scr", longer);
    HighScoreTable loaded = table;
    // The game's loader judges the same bytes first, so a change to its limit that the tool does
    // not follow shows up here.
    EXPECT_FALSE(LoadHighScoreFile(folder_.File("High.scr"), &loaded));
    const ToolRun refused = Tool("info High.scr");
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.err.find("WRONG FORMAT"), std::string::npos);
  }
}

TEST_F(FileCommands, NamesArePrintedSafelyAndJsonIsUtf8) {
  const auto cave = EncodeCaveFile(DefaultCaveRecord());
  folder_.Write("u-\xc3\xa9t\xc3\xa9.lev", cave);  // UTF-8
  folder_.Write("l-\xe9t\xe9.lev", cave);          // Latin-1
  // The shell expands the pattern, so the tool receives the file name's raw bytes.
  const ToolRun utf8 = Tool("info u-*.lev");
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  EXPECT_NE(utf8.out.find("\"file\":\"u-\xc3\xa9t\xc3\xa9.lev\""),
            std::string::npos)
      << utf8.out;
  const ToolRun latin1 = Tool("info l-*.lev");
  ASSERT_EQ(latin1.status, 0) << latin1.err;
  EXPECT_NE(latin1.out.find("\"file\":\"l-\\u00e9t\\u00e9.lev\""),
            std::string::npos)
      << latin1.out;
  EXPECT_NE(latin1.out.find("\"name\":\"l-\\u00e9t\\u00e9\""),
            std::string::npos)
      << latin1.out;

  // A name that would retitle the terminal and turn its text red.
  folder_.Write("esc\x1b]0;owned\x07\x1b[31m.lev", {'b', 'a', 'd'});
  for (const char* command :
       {"info esc*.lev", "unpack esc*.lev out.bin", "pack esc*.lev X.LEV"}) {
    SCOPED_TRACE(command);
    // The three bytes "bad" suit none of the commands, so each one fails and has to name the file.
    // The raw control bytes must be absent and their \x1b and \x07 spellings present.
    const ToolRun run = Tool(command);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("esc\\x1b]0;owned\\x07\\x1b[31m.lev"),
              std::string::npos)
        << run.err;
  }
}

TEST_F(FileCommands, PipesAndDevicesAreRefusedWithoutWaiting) {
  // Opening a pipe with no writer would normally block, and /dev/zero has no end, so the tool must
  // look at the file type before it reads.
  ASSERT_EQ(::mkfifo(folder_.File("pipe.epi").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", folder_.path / "zero.bin");
  for (const char* command : {"info pipe.epi", "unpack pipe.epi out.bin",
                              "pack zero.bin out.pk", "info zero.bin"}) {
    SCOPED_TRACE(command);
    // Under the sanitizers the tool needs its vast address space.
    const ToolRun run = Tool(command, testing::kMemoryLimitWorks
                                          ? "ulimit -v 2000000; timeout 10"
                                          : "timeout 10");
    // timeout exits with 124 when it has to stop a command, so status 1 shows that the tool gave
    // up by itself.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
  }
}

TEST_F(FileCommands, SimulateTakesABuiltInEpisodeByItsName) {
  // The inner quotes keep the shell from treating the star as a pattern. Case and the .EPI ending
  // make no difference to the lookup.
  for (const char* name :
       {"'*QURVEL10'", "'*qurvel10.epi'", "'*QURVEL10.EPI'"}) {
    SCOPED_TRACE(name);
    const ToolRun run =
        Tool(std::string("simulate --episode ") + name + " --cave 1 --scans 5");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"completed\""), std::string::npos);
  }
  // An unknown episode name gives status 2, unlike the missing file and pack entry in the next
  // test, which give 1.
  EXPECT_EQ(Tool("simulate --episode '*NOSUCH' --cave 1").status, 2);
}

TEST_F(FileCommands, EveryCommandHelpsAndRefusesBadArguments) {
  for (const char* command :
       {"pack", "unpack", "info", "pack-list", "pack-extract"}) {
    SCOPED_TRACE(command);
    // Help that was asked for goes to standard output with status 0, while bad arguments must fail
    // and say something on standard error.
    const ToolRun help = Tool(std::string(command) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: quarvel-tool"), std::string::npos);
    const ToolRun bad = Tool(std::string(command) + " a b c d");
    EXPECT_NE(bad.status, 0);
    EXPECT_FALSE(bad.err.empty());
  }
  EXPECT_NE(Tool("pack --as zip a b").status, 0);
  EXPECT_EQ(Tool("pack-extract NOSUCH.TGA x").status, 1);
  EXPECT_EQ(Tool("info missing.epi").status, 1);
}

}  // namespace
}  // namespace qz
