// An installed game reads shared episodes and tilesets from beside its
// executable and the player's own from the user's folder: both lists merge,
// the user's copy of a name winning, while saves go to one folder only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/cave_format.hpp"
#include "platform/files.hpp"
#include "platform/headless_host.hpp"
#include "resources/cave_files.hpp"
#include "resources/listings.hpp"
#include "tile_picture.hpp"

namespace qz {
namespace {

namespace fs = std::filesystem;

class HostWithUserFolder : public HeadlessHost {
 public:
  std::string user_folder;
  std::string UserDataFolder() override { return user_folder; }
};

struct TwoFolders : ::testing::Test {
  fs::path root;
  std::string user, exe;
  HostWithUserFolder host;

  void SetUp() override {
    root =
        fs::temp_directory_path() /
        ("qz-two-folders-" +
         std::string(
             ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    user = (root / "user").string() + "/";
    exe = (root / "games").string() + "/";
    fs::create_directories(user);
    fs::create_directories(exe);
    host.user_folder = user;
    host.SetExecutablePath(exe + "quarvel-zint");
    InstallHost(&host);
    UseHostProgramDirectory();
  }
  void TearDown() override {
    InstallHost(nullptr);
    fs::remove_all(root);
  }
  // An episode file whose first cave lasts `time` seconds: tells the copies
  // apart once loaded.
  static void WriteEpisode(const std::string& path, int time) {
    Episode e;
    for (int c = 1; c <= kCaveCount; ++c) {
      e.Cave(c).width = 20;
      e.Cave(c).height = 14;
      e.Cave(c).time = time;
    }
    const std::vector<uint8_t> bytes = EncodeEpisodeFile(e);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::string> Files(const FileList& list) {
    std::vector<std::string> names;
    for (const ListEntry& e : list.entries)
      if (e.internal == 0) names.push_back(e.file_name);
    return names;
  }
};

TEST_F(TwoFolders, BothFeedTheListsAndTheUsersCopyWins) {
  WriteEpisode(exe + "SHARED.EPI", 100);
  WriteEpisode(exe + "OLD.EPI", 200);
  WriteEpisode(user + "shared.epi", 300);
  WriteEpisode(user + "MINE.EPI", 400);
  const std::vector<uint8_t> tile = testing::TilePictureBytes();
  testing::PutFile(exe + "STONE", "04-rock.tga", tile);
  testing::PutFile(exe + "COMMON", "04-rock.tga", tile);
  testing::PutFile(user + "common", "04-rock.tga", tile);

  EXPECT_EQ(ReadingFolders(), (std::vector<std::string>{user, exe}));
  BuildEpisodeLists();
  EXPECT_EQ(listings.episodes.count(), 10 + 3);
  EXPECT_EQ(listings.episodes[1].file_name, "*QUARVEL1.EPI");
  EXPECT_EQ(Files(listings.episodes),
            (std::vector<std::string>{"MINE.EPI", "OLD.EPI", "shared.epi"}));
  BuildTilesetList();
  EXPECT_EQ(listings.tilesets[1].display_name, "DEFAULT ");
  EXPECT_EQ(Files(listings.tilesets),
            (std::vector<std::string>{"common", "STONE"}));

  // Whatever spelling the list shows, the file played is the user's.
  const struct {
    std::string name;
    int time;
  } plays[] = {{"SHARED.EPI", 300},
               {"shared.epi", 300},
               {"OLD.EPI", 200},
               {"mine.epi", 400}};
  for (const auto& p : plays) {
    ASSERT_EQ(LoadEpisode(p.name), "") << p.name;
    EXPECT_EQ(episode.Cave(1).time, p.time) << p.name;
  }
  EXPECT_EQ(ResolveReadableNoCase("COMMON"), user + "common");
  EXPECT_EQ(ResolveReadableNoCase("stone"), exe + "STONE");
  // A name in neither is where a new file would be written.
  EXPECT_EQ(ResolveReadableNoCase("NEW.EPI"), ProgramDirectory() + "NEW.EPI");
}

TEST_F(TwoFolders, OneFolderWhenTheyAreTheSameOrOverridden) {
  WriteEpisode(exe + "ONLY.EPI", 100);
  host.user_folder = exe;
  EXPECT_EQ(ReadingFolders(), std::vector<std::string>{exe});
  BuildEpisodeLists();
  EXPECT_EQ(Files(listings.episodes), std::vector<std::string>{"ONLY.EPI"});

  // --data-dir: that folder alone, for reading and for writing.
  host.user_folder = user;
  WriteEpisode(user + "MINE.EPI", 400);
  SetProgramDirectory(user);
  EXPECT_EQ(ReadingFolders(), std::vector<std::string>{user});
  EXPECT_EQ(ProgramDirectory(), user);
  BuildEpisodeLists();
  EXPECT_EQ(Files(listings.episodes), std::vector<std::string>{"MINE.EPI"});
  UseHostProgramDirectory();
}

TEST_F(TwoFolders, AMissingUserFolderLeavesTheSharedFiles) {
  WriteEpisode(exe + "SHARED.EPI", 100);
  fs::remove_all(user);
  BuildEpisodeLists();
  EXPECT_EQ(Files(listings.episodes), std::vector<std::string>{"SHARED.EPI"});
  BuildTilesetList();
  EXPECT_EQ(listings.tilesets.count(), 1);
}

}  // namespace
}  // namespace qz
