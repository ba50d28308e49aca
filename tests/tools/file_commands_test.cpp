// The tool's file commands, run as a cave maker runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "base/cave_format.hpp"
#include "resources/pack.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ToolPath() {
  std::string dir;
  if (const char* env = std::getenv("QZ_TEST_TOOL")) {
    dir = env;
  } else {
    dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  }
  return dir + "/quarvel-tool";
}

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = ToolPath();
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "no " << tool_;
  }
  ToolRun Tool(const std::string& args) {
    const std::string err_file = folder_.File(".stderr");
    const std::string command = "cd '" + folder_.Dir() + "' && '" + tool_ +
                                "' " + args + " 2>'" + err_file + "'";
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  episode.Cave(9).time = 77;
  folder_.Write("MINE.EPI", EncodeEpisodeFile(episode));
  ASSERT_EQ(Tool("unpack MINE.EPI mine.bin").status, 0);
  EXPECT_EQ(folder_.Read("mine.bin").size(), Episode::kBytes);
  ASSERT_EQ(Tool("pack mine.bin AGAIN.EPI").status, 0);
  EXPECT_EQ(folder_.Read("AGAIN.EPI"), folder_.Read("MINE.EPI"));

  folder_.Write("table.bin", std::vector<uint8_t>(160, 0));
  ASSERT_EQ(Tool("pack table.bin High.scr").status, 0);
  ASSERT_EQ(Tool("unpack High.scr table2.bin").status, 0);
  EXPECT_EQ(folder_.Read("table2.bin"), std::vector<uint8_t>(160, 0));

  folder_.Write("any.txt", {'h', 'e', 'l', 'l', 'o'});
  ASSERT_EQ(Tool("pack any.txt any.pk").status, 0);
  ASSERT_EQ(Tool("unpack any.pk any2.txt").status, 0);
  EXPECT_EQ(folder_.Read("any2.txt"), folder_.Read("any.txt"));

  // A size the kind does not have, and a file the game would refuse.
  const ToolRun wrong_size = Tool("pack any.txt X.LEV");
  EXPECT_EQ(wrong_size.status, 1);
  EXPECT_NE(wrong_size.err.find("3112"), std::string::npos) << wrong_size.err;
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
  EXPECT_EQ(
      info.out.rfind(
          "{\"kind\":\"episode\",\"file\":\"MINE.EPI\",\"status\":\"\"", 0),
      0u)
      << info.out;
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
  EXPECT_TRUE(wrong.out.empty());
  EXPECT_NE(wrong.err.find("WRONG FORMAT"), std::string::npos) << wrong.err;

  ASSERT_EQ(Tool("pack-extract font.spp font.bin").status, 0);
  ByteStream font;
  ASSERT_TRUE(OpenPackEntry("FONT.SPP", &font));
  EXPECT_EQ(folder_.Read("font.bin"), font.bytes);
  const ToolRun list = Tool("pack-list");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 130);
  EXPECT_EQ(list.out.rfind("1\t2SEC-6KHZ.SND\t", 0), 0u);
}

TEST_F(FileCommands, EveryCommandHelpsAndRefusesBadArguments) {
  for (const char* command :
       {"pack", "unpack", "info", "pack-list", "pack-extract"}) {
    SCOPED_TRACE(command);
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
