#include "resources/listings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/text.hpp"
#include "platform/dir_search.hpp"
#include "platform/files.hpp"
#include "tile_picture.hpp"

namespace qz {
namespace {

namespace fs = std::filesystem;

// PadLeft fixes the width both ways: a short text is filled on the left, a long one keeps its last
// characters, so "1234567" at width 6 becomes "234567". TrimBlanks takes off blanks only, which is
// why the tab stays.
TEST(TextHelpersTest, PadIntUpperTrim) {
  EXPECT_EQ(PadLeft("7", "0", 2), "07");
  EXPECT_EQ(PadLeft("345", "0", 2), "45");
  EXPECT_EQ(PadLeft("1234567", "0", 6), "234567");
  EXPECT_EQ(PadLeft("3", " ", 2), " 3");
  EXPECT_EQ(IntToText(-12), "-12");
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(UpperText("04-rock.tga"), "04-ROCK.TGA");
  EXPECT_EQ(TrimBlanks("  A B  "), "A B");
  EXPECT_EQ(TrimBlanks("\tA "), "\tA");
  EXPECT_EQ(TrimBlanks("   "), "");
}

// Each result is exactly eight upper-case characters, cut or filled with blanks. With true the
// extension goes first, so ".epi" leaves nothing but blanks; the underscore turns into '@'.
TEST(DisplayNameTest, CutPaddedAndMarked) {
  EXPECT_EQ(DisplayName("my cave.epi", true), "MY CAVE ");
  EXPECT_EQ(DisplayName("averylongname.lev", true), "AVERYLON");
  EXPECT_EQ(DisplayName("x_1.map", true), "X@1     ");
  EXPECT_EQ(DisplayName("QUARVEL1.EPI", true), "QUARVEL1");
  EXPECT_EQ(DisplayName("zeta", false), "ZETA    ");
  EXPECT_EQ(DisplayName(".epi", true), "        ");
}

// "*.*" also matches a name without a dot, while "*.EPI" insists on one, so "epi" fails.
TEST(PatternTest, MatchesWithoutRegardToCase) {
  EXPECT_TRUE(MatchesPattern("my.epi", "*.EPI"));
  EXPECT_TRUE(MatchesPattern("A.EPI", "*.epi"));
  EXPECT_FALSE(MatchesPattern("a.epix", "*.EPI"));
  EXPECT_FALSE(MatchesPattern("epi", "*.EPI"));
  EXPECT_TRUE(MatchesPattern("anything", "*.*"));
  EXPECT_TRUE(MatchesPattern("ab.map", "a?.MAP"));
}

struct ListingsTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qz-listings-" +
           std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Seed and test name can be the same from one run to the next, so leftovers of an interrupted
    // run are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetProgramDirectory(dir.string() + "/");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Touch(const std::string& name) { std::ofstream(dir / name) << "x"; }
};

TEST_F(ListingsTest, FilesFoldersAndHiddenEntries) {
  Touch("my cave.epi");
  Touch("B.EPI");
  Touch(".hidden.epi");
  Touch("averylongname.lev");
  Touch("x_1.map");
  Touch("notes.txt");
  const std::vector<uint8_t> tile = testing::TilePictureBytes();
  testing::PutFile(dir / "ZETA", "04-rock.tga", tile);
  testing::PutFile(dir / "ALPHA", "05-SAND.TGA", tile);
  testing::PutFile(dir / "folder.epi", "03-Wall.Tga", tile);
  testing::PutFile(dir / ".git", "04-rock.tga", tile);

  BuildEpisodeLists();
  // Internal episodes first (sorted), then the files.
  ASSERT_GE(listings.episodes.count(), 2);
  const int files_from = listings.episodes.count() - 1;
  for (int i = 1; i < files_from; ++i)
    EXPECT_EQ(listings.episodes[i].internal, 1);
  EXPECT_EQ(listings.episodes[files_from].display_name, "B       ");
  EXPECT_EQ(listings.episodes[files_from + 1].display_name, "MY CAVE ");
  EXPECT_EQ(listings.episodes[files_from + 1].file_name, "my cave.epi");
  EXPECT_EQ(listings.episodes[files_from + 1].internal, 0);
  ASSERT_EQ(listings.cave_files.count(), 1);
  EXPECT_EQ(listings.cave_files[1].display_name, "AVERYLON");

  BuildMapList();
  ASSERT_EQ(listings.maps.count(), 1);
  EXPECT_EQ(listings.maps[1].display_name, "X@1     ");

  BuildTilesetList();
  ASSERT_EQ(listings.tilesets.count(), 4);
  EXPECT_EQ(listings.tilesets[1].display_name, "DEFAULT ");
  EXPECT_EQ(listings.tilesets[1].file_name, "*");
  EXPECT_EQ(listings.tilesets[2].display_name, "ALPHA   ");
  EXPECT_EQ(listings.tilesets[3].display_name, "FOLDER@E");
  EXPECT_EQ(listings.tilesets[4].display_name, "ZETA    ");
}

// A folder is a tileset when the game would show at least one picture of
// it; the folders of a build tree and the game's own recordings are not.
TEST_F(ListingsTest, OnlyFoldersWithATilePictureAreTilesets) {
  const std::vector<uint8_t> tile = testing::TilePictureBytes();
  const struct {
    const char* folder;
    const char* file;
    std::vector<uint8_t> bytes;
    bool listed;
  } cases[] = {
      {"STONE", "23-diamond1.tga", tile, true},
      {"EMPTY", nullptr, {}, false},
      {"SRC", "main.cpp", tile, false},       // no tile's name
      {"ICONS", "quarvel.tga", tile, false},  // a picture, but no tile
      {"BIG", "04-rock.tga", testing::TilePictureBytes(32), false},
      {"JUNK", "04-rock.tga", {1, 2, 3}, false},   // the loader refuses it
      {"Recordings", "04-rock.tga", tile, false},  // ours, whatever it holds
      {"RECORDINGS", "04-rock.tga", tile, false},
  };
  for (const auto& c : cases) {
    fs::create_directories(dir / c.folder);
    if (c.file != nullptr) testing::PutFile(dir / c.folder, c.file, c.bytes);
  }
  // A folder named like a tile picture is not one.
  fs::create_directories(dir / "SUB" / "04-rock.tga");
  BuildTilesetList();
  std::vector<std::string> listed;
  for (const ListEntry& e : listings.tilesets.entries)
    listed.push_back(e.file_name);
  EXPECT_EQ(listed, (std::vector<std::string>{"*", "STONE"}));
}

TEST_F(ListingsTest, EmptyOrMissingFolderLeavesOnlyBuiltIns) {
  SetProgramDirectory((dir / "missing").string() + "/");
  BuildEpisodeLists();
  BuildMapList();
  BuildTilesetList();
  // The exact counts hold even when an earlier test has filled the lists, because each build
  // starts its list afresh.
  ASSERT_EQ(listings.episodes.count(), 10);
  const char* expected[] = {"QUARVEL1", "QUARVEL2", "QUARVEL3", "QUARVEL4",
                            "QUARVEL5", "QUARVEL6", "QUARVEL7", "QUARVEL8",
                            "QURVEL10", "QURVEL11"};
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(listings.episodes[i].display_name, expected[i - 1]);
  EXPECT_EQ(listings.episodes[1].file_name, "*QUARVEL1.EPI");
  EXPECT_EQ(listings.cave_files.count(), 0);
  EXPECT_EQ(listings.maps.count(), 0);
  ASSERT_EQ(listings.tilesets.count(), 1);
}

TEST_F(ListingsTest, AFullFolderNeverCrowdsOutTheBuiltInEpisodes) {
  for (int i = 0; i < 130; ++i)
    Touch(std::string("E").append(std::to_string(1000 + i)) + ".EPI");
  BuildEpisodeLists();
  // The list stops at 128 entries: the 10 built-in ones and 118 of the 130 files.
  EXPECT_EQ(listings.episodes.count(), 128);
  EXPECT_EQ(listings.episodes[1].file_name, "*QUARVEL1.EPI");
  EXPECT_EQ(listings.episodes[10].internal, 1);
  EXPECT_EQ(listings.episodes[11].internal, 0);
}

TEST(SortListTest, ExchangeSortKeepsTheLoopsOrderForEqualNames) {
  FileList list{8,
                {{"B       ", "b1", 0},
                 {"A       ", "a", 1},
                 {"B       ", "b2", 0},
                 {"A       ", "a2", 0}}};
  // The two A entries must keep their order, "a" before "a2". For the B entries only the display
  // names are checked, so either order of b1 and b2 passes.
  SortList(list, true);
  EXPECT_EQ(list[1].file_name, "a");
  EXPECT_EQ(list[2].file_name, "a2");
  EXPECT_EQ(list[3].display_name, "B       ");
  EXPECT_EQ(list[4].display_name, "B       ");
}

}  // namespace
}  // namespace qz
