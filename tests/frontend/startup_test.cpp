// The start-up loading: what the menu finds after it, and a build whose
// pack lacks something stopping with a message instead of drawing blanks.
#include "frontend/startup.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>

#include "frontend/high_scores.hpp"
#include "game/session.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/sound.hpp"
#include "program.hpp"
#include "resources/cave_files.hpp"
#include "resources/listings.hpp"
#include "resources/pack.hpp"
#include "resources/recording_files.hpp"
#include "temp_folder.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

// Checks what start-up loading leaves in the shared globals, and how it fails when the pack is
// incomplete. A failure is provoked by putting PackWithout in startup.open_entry: it passes
// requests on to the pack but refuses the entry named in g_refused, so that name has to be set
// before the load begins. Files a test needs on disk go into the fixture's temporary folder, which
// SetUp makes the program directory.
std::string g_refused;

// Both names are upper-cased before comparing, so the refusal holds whatever case the loader asks
// in. A refused name never reaches OpenPackEntry and leaves the stream untouched.
bool PackWithout(std::string_view name, ByteStream* stream) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  std::string refused = g_refused;
  for (char& c : refused) c = static_cast<char>(std::toupper(c));
  return upper != refused && OpenPackEntry(name, stream);
}

struct StartupTest : ::testing::Test {
  testing::TempFolder folder;
  void SetUp() override { SetProgramDirectory(folder.Dir()); }
  // Done here because a failed ASSERT leaves the test body early; a filter left in place would
  // make later tests load through it.
  void TearDown() override { startup.open_entry = nullptr; }
};

// In the top folder and in the recordings' folder, where a kill during the
// save after every cave leaves most of them.
TEST_F(StartupTest, SavesCutShortLongAgoAreClearedAway) {
  testing::ScopedHeadlessHost scoped;
  std::filesystem::create_directory(folder.path / kRecordingsFolder);
  const std::string rec = std::string(kRecordingsFolder) + "/";
  for (const std::string& name :
       {std::string(".MINE.EPI.tmp-99-0"), std::string(".MINE.EPI.tmp-99-1"),
        rec + ".last-001.rec.tmp-99-2", rec + ".last-002.rec.tmp-99-3"})
    folder.Write(name, {1});
  for (const std::string& old :
       {std::string(".MINE.EPI.tmp-99-0"), rec + ".last-001.rec.tmp-99-2"})
    std::filesystem::last_write_time(
        folder.path / old,
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  ASSERT_TRUE(LoadStartupResources());
  // The fresh ones may still be saves in progress.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{".MINE.EPI.tmp-99-1",
                                                      kRecordingsFolder}));
  std::vector<std::string> kept;
  for (const auto& e :
       std::filesystem::directory_iterator(folder.path / kRecordingsFolder))
    kept.push_back(e.path().filename().string());
  EXPECT_EQ(kept, std::vector<std::string>{".last-002.rec.tmp-99-3"});
}

TEST_F(StartupTest, TheMenuFindsTheFirstEpisodeTheDefaultsAndTheLists) {
  testing::ScopedHeadlessHost scoped;
  // Starting away from 1 shows that loading sets the selection instead of merely finding it right.
  listings.selected_episode = 5;
  listings.selected_tileset = 3;
  ASSERT_TRUE(LoadStartupResources());
  EXPECT_EQ(startup.error, "");
  EXPECT_EQ(listings.selected_episode, 1);
  EXPECT_EQ(listings.selected_tileset, 1);
  ASSERT_GE(listings.episodes.count(), 1);
  EXPECT_NE(listings.episodes[1].internal, 0);
  // The first built-in episode has replaced the default one.
  const Episode after_start = episode;
  // This overwrites the global episode, hence the copy above. The copy must differ from the
  // defaults and equal the first listed episode once that is loaded again.
  MakeDefaultEpisode();
  EXPECT_NE(after_start, episode);
  LoadEpisode(listings.episodes[1].file_name);
  EXPECT_EQ(after_start, episode);
  EXPECT_EQ(listings.tilesets[1].display_name, "DEFAULT ");
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(high_scores.table.Entry(k).Name(), k % 2 ? "QUARVEL" : " ZINT");
    EXPECT_EQ(high_scores.table.Entry(k).score, 0);
  }
  ASSERT_NE(title_images.mainscreen, nullptr);
  EXPECT_EQ(title_images.mainscreen->width, 320);
  EXPECT_EQ(title_images.csill->height, 19);
  EXPECT_GT(SoundLengthMs(snd::kTheme), 0);
}

TEST_F(StartupTest, TheDefaultCaveIsASandBoxWithHeroDiamondAndExit) {
  MakeDefaultEpisode();
  for (int n = 1; n <= kCaveCount; ++n) {
    const CaveRecord& r = episode.Cave(n);
    EXPECT_EQ(r.time, 120);
    EXPECT_EQ(r.diamonds_needed, 1);
    EXPECT_EQ(r.diamond_points, 5);
    EXPECT_EQ(r.color_scheme, 1);
    EXPECT_EQ(r.width, 20);
    EXPECT_EQ(r.height, 14);
    // One sum covers four fields, so with no negative values each must be zero.
    EXPECT_EQ(r.amoeba_time + r.magic_wall_time + r.slime_permeability +
                  r.bonus_points,
              0);
  }
  const CaveRecord& r = episode.Cave(17);
  // Coordinates count from 1, so (20, 14) is the far corner of the 20 by 14 cave.
  auto at = [&](int x, int y) { return r.map[CellIndex(x, y)]; };
  EXPECT_EQ(at(1, 1), tile::kBlock);
  EXPECT_EQ(at(20, 14), tile::kBlock);
  EXPECT_EQ(at(10, 14), tile::kBlock);
  EXPECT_EQ(at(20, 7), tile::kBlock);
  EXPECT_EQ(at(2, 2), tile::kSand);
  EXPECT_EQ(at(19, 13), tile::kSand);
  EXPECT_EQ(at(3, 3), tile::kHero);
  EXPECT_EQ(at(4, 3), tile::kDiamond);
  EXPECT_EQ(at(18, 12), tile::kExit);
  // Column 21 is the first one past the width of 20; map cells outside the cave hold kMapEmpty,
  // not block or sand.
  EXPECT_EQ(at(21, 1), tile::kMapEmpty);
  EXPECT_EQ(at(64, 48), tile::kMapEmpty);
  EXPECT_EQ(grid.width, 20);
  EXPECT_EQ(grid.tiles, r.map);
}

TEST_F(StartupTest, AHighScoreFileInTheFolderReplacesTheDefaults) {
  testing::ScopedHeadlessHost scoped;
  HighScoreTable table;
  SetDefaultHighScoreNames(table);
  // Changing one entry is enough to make the table differ from the defaults, so the comparison
  // below fails if the file is ignored.
  table.Entry(1).SetName("DIGGER");
  table.Entry(1).score = 4321;
  folder.Write("high.scr", EncodeHighScoreFile(table));  // any case serves
  ASSERT_TRUE(LoadStartupResources());
  EXPECT_EQ(high_scores.table, table);
}

TEST_F(StartupTest, AnEntryMissingFromThePackStopsTheStartWithItsName) {
  testing::ScopedHeadlessHost scoped;
  const std::string crash =
      std::string(ParseSoundEntry(SoundTableEntry(11)).name) + ".snd";
  for (const std::string& name :
       {crash, std::string("mainscreencipo.tga"), std::string("font.spp"),
        std::string("helpframe.tga"), std::string("02-exit2.tga"),
        std::string("vxlogo.tga")}) {
    g_refused = name;
    startup.open_entry = &PackWithout;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadStartupResources()) << name;
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The quotes are part of the search, so a longer name that merely contains this one doesn't
    // match.
    EXPECT_NE(startup.error.find("\"" + name + "\""), std::string::npos)
        << startup.error;
    EXPECT_NE(said.find(startup.error), std::string::npos) << said;
  }
  startup.open_entry = nullptr;
  // The same process loads fully once the filter is gone, so the refused attempts leave nothing
  // behind that blocks a later one.
  EXPECT_TRUE(LoadStartupResources());
}

TEST_F(StartupTest, TheProgramEndsWithCodeOneWhenThePackIsIncomplete) {
  HeadlessHost host;
  g_refused = "mainscreen.tga";
  startup.open_entry = &PackWithout;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(host), 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("quarvel-zint: the picture \"mainscreen.tga\""),
            std::string::npos)
      << said;
  EXPECT_EQ(host.frames_presented(), 0u);
  EXPECT_FALSE(host.window_open());
  EXPECT_TRUE(host.cursor_shown());
  EXPECT_FALSE(host.periodic_running());
  // The host is a local of this test, so no installed pointer to it may outlive the test.
  InstallHost(nullptr);
}

}  // namespace
}  // namespace qz
