// Where the loose files go: the user's data folder, unless the executable's
// folder is a portable copy; what an older copy kept is still read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.hpp"
#include "platform/headless_host.hpp"

namespace qz {
namespace {

namespace fs = std::filesystem;

class HostWithUserFolder : public HeadlessHost {
 public:
  std::string user_folder;
  std::string UserDataFolder() override { return user_folder; }
};

struct ProgramFolder : ::testing::Test {
  HostWithUserFolder host;
  fs::path root;
  std::string exe, user;
  void SetUp() override {
    char tmpl[] = "/tmp/qz-folder-XXXXXX";
    root = mkdtemp(tmpl);
    exe = (root / "bin").string() + "/";
    user = (root / "home/.local/share/quarvel-zint").string() + "/";
    fs::create_directories(exe);
    InstallHost(&host);
    UseHostProgramDirectory();
  }
  void TearDown() override {
    InstallHost(nullptr);
    fs::remove_all(root);
  }
  static void Touch(const std::string& path) { std::ofstream(path) << "x"; }
};

TEST_F(ProgramFolder, UsersFolderUnlessPortableEvenWhenTheProgramsIsWritable) {
  struct Case {
    const char* what;
    bool marker;
    bool marker_is_folder;
    bool has_user_folder;
    bool want_exe;
  };
  const Case cases[] = {
      // A prefix the player owns (~/.local/bin) is writable, and still no
      // place for scores and caves.
      {"writable install", false, false, true, false},
      {"portable copy", true, false, true, true},
      {"a folder named like the marker marks nothing", true, true, true, false},
      // A host without a folder of the user's keeps the program's own.
      {"no user folder", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(exe + kPortableMarker);
    if (c.marker && c.marker_is_folder)
      fs::create_directory(exe + kPortableMarker);
    else if (c.marker)
      Touch(exe + kPortableMarker);
    host.SetExecutablePath(exe + "quarvel-zint");
    host.user_folder = c.has_user_folder ? user : "";
    EXPECT_EQ(ProgramDirectory(), c.want_exe ? exe : user);
    // Reading stays from both, the user's first.
    if (c.has_user_folder) {
      EXPECT_EQ(ReadingFolders(), (std::vector<std::string>{user, exe}));
    }
  }
}

TEST_F(ProgramFolder, TheUsersFolderIsMadeOnFirstUseForItsOwnerOnly) {
  host.SetExecutablePath(exe + "quarvel-zint");
  host.user_folder = user;
  ASSERT_FALSE(fs::exists(root / "home"));
  EXPECT_EQ(ProgramDirectory(), user);
  struct stat st;
  for (const fs::path& made : {root / "home", fs::path(user)}) {
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  // Nothing is made beside the program.
  EXPECT_TRUE(fs::is_empty(exe));
}

TEST_F(ProgramFolder, KeptFilesComeFromWhereTheyAreWrittenElseFromAnOlderCopy) {
  host.SetExecutablePath(exe + "quarvel-zint");
  host.user_folder = user;
  fs::create_directories(user);
  // High scores an older copy kept beside itself are still read...
  Touch(exe + "high.scr");
  EXPECT_EQ(ResolveKeptNoCase("High.scr"), exe + "high.scr");
  // ...until the game has its own where it writes.
  Touch(user + "High.scr");
  EXPECT_EQ(ResolveKeptNoCase("High.scr"), user + "High.scr");
  fs::remove(exe + "high.scr");
  fs::remove(user + "High.scr");
  EXPECT_EQ(ResolveKeptNoCase("High.scr"), user + "High.scr");
}

TEST(UserDataFolder, FollowsTheBaseDirectoryRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/data", "/home/p", "/data/quarvel-zint/"},
      {"/data/", "/home/p", "/data/quarvel-zint/"},
      // A relative value is to be ignored, as an empty one.
      {"reldata", "/home/p", "/home/p/.local/share/quarvel-zint/"},
      {"./reldata", "/home/p", "/home/p/.local/share/quarvel-zint/"},
      {"", "/home/p", "/home/p/.local/share/quarvel-zint/"},
      {nullptr, "/home/p/", "/home/p/.local/share/quarvel-zint/"},
      {nullptr, "relhome", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UserDataFolderFrom(c.xdg, c.home), c.want)
        << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

}  // namespace
}  // namespace qz
