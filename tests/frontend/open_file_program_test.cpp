// Files handed to the whole game from outside, on the virtual-time host:
// named when it starts, or dropped on its window. Each kind opens where it
// belongs, a file that is not what its name says is named with the reason
// and changes nothing, and a drop on a screen that takes no files is
// refused with a notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/cave_format.hpp"
#include "editor/editor_run.hpp"
#include "frontend/menu.hpp"
#include "frontend/open_file.hpp"
#include "frontend/program_run.hpp"
#include "game/session.hpp"
#include "platform/notice.hpp"
#include "resources/listings.hpp"
#include "resources/recordings.hpp"
#include "resources/text_map.hpp"

namespace qz {
namespace {

using testing::Editing;
using testing::EditorRun;
using testing::InGame;
using testing::InMenu;
using testing::On;

bool OnTitle() { return InMenu() && menu.screen == menu_screen::kMain; }

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A cave unlike any built-in one: a box of diamonds `w` wide.
CaveRecord DiamondBox(int w) {
  CaveRecord r;
  r.time = 99;
  r.diamonds_needed = 3;
  r.width = w;
  r.height = 14;
  r.color_scheme = 0x020304;
  for (int x = 1; x <= w; ++x)
    for (int y = 1; y <= 14; ++y) r.map[CellIndex(x, y)] = tile::kDiamond;
  r.map[CellIndex(2, 2)] = tile::kHero;
  return r;
}

constexpr char kRoomMap[] =
    "TIME 200\nREQUIRE 7\nWIDTH 20\nHEIGHT 14\n"
    "MAPSTART\nWWWWWWWWWWWWWWWWWWWW\nWP.dr.......oBx....W\n"
    "WWWWWWWWWWWWWWWWWWWW\nMAPEND\n";

// The files live in a folder of their own, not the game's: nothing is
// copied into the game's folder to open them.
struct OpenFileRun : EditorRun {
  testing::TempFolder elsewhere;
  Episode sent = testing::SandEpisode(77);

  void SetUp() override {
    EditorRun::SetUp();
    listings.opened_episode.clear();
    ClearNotice();
    sent.Cave(1).map[CellIndex(10, 10)] = tile::kDiamond;
    elsewhere.Write("Mine.epi", EncodeEpisodeFile(sent));
    elsewhere.Write("box.LEV", EncodeCaveFile(DiamondBox(24)));
    elsewhere.Write("room.map", Bytes(kRoomMap));
    elsewhere.Write("run.rec", BuiltInRecordingFiles().front());
  }
  void TearDown() override {
    OpenAtStart("");
    listings.opened_episode.clear();
    EditorRun::TearDown();
  }
  // A file dropped on the window once `ready` holds.
  void Drop(
      const std::string& path,
      std::function<bool()> ready = [] { return true; }) {
    When(
        std::move(ready),
        [this, path] {
          HostEvent e;
          e.type = HostEventType::kDropFile;
          e.path = path;
          host.AddEvent(host.Ticks(), e);
        },
        20);
  }
  std::string Selected() const {
    return listings.episodes[listings.selected_episode].file_name;
  }
  void ExpectNoCopies() const {
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(folder.path)) {
      const std::string name = e.path().filename().string();
      for (const char* sent_name :
           {"Mine.epi", "box.LEV", "room.map", "run.rec"})
        EXPECT_NE(name, sent_name) << e.path();
    }
  }
};

TEST_F(OpenFileRun, AnEpisodeNamedAtStartIsChosenWhereItLiesAndPlays) {
  // Relative to the current folder, as a shell hands it over.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path);
  OpenAtStart("Mine.epi");
  const std::string path = elsewhere.File("Mine.epi");
  When(
      OnTitle, [] {}, 50);
  Then([&] {
    std::filesystem::current_path(cwd);
    EXPECT_EQ(Selected(), path);
    EXPECT_EQ(listings.episodes[listings.selected_episode].display_name,
              "MINE    ");
    EXPECT_EQ(CurrentNotice(), "");
  });
  // The browser keeps it, and the game plays it.
  KeyWhen(OnTitle, 0x74);
  Press(vk::kEscape);
  KeyWhen(OnTitle, vk::kSpace);
  When(InGame, [&] {
    EXPECT_EQ(Selected(), path);
    EXPECT_EQ(episode.Cave(1).map[CellIndex(10, 10)], tile::kDiamond);
    EXPECT_EQ(episode.Cave(1).time, 77);
  });
  KeyWhen(InGame, vk::kF12);
  KeyWhen(OnTitle, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  ExpectNoCopies();
}

TEST_F(OpenFileRun, EachKindDroppedOnTheTitleOpensWhereItBelongs) {
  bool played = false;
  watch = [&] { played = played || InGame(); };
  // The high scores the title shows by itself are the title too.
  Drop(elsewhere.File("Mine.epi"),
       [] { return InMenu() && menu.screen == menu_screen::kHeroes; });
  Then([&] {
    EXPECT_EQ(Selected(), elsewhere.File("Mine.epi"));
    EXPECT_EQ(menu.screen, menu_screen::kMain);
  });
  // A recording plays back, then the title shows again.
  Drop(elsewhere.File("run.rec"), OnTitle);
  When(InGame, [] {});
  When(OnTitle, [&] { EXPECT_TRUE(played); });
  // A cave opens the editor with it as the working cave...
  Drop(elsewhere.File("box.LEV"), OnTitle);
  When(Editing, [] {
    EXPECT_EQ(grid.width, 24);
    EXPECT_EQ(grid.Tile(5, 5), tile::kDiamond);
  });
  // ... and a text map dropped there replaces it.
  Drop(elsewhere.File("room.map"), Editing);
  Then([] {
    EXPECT_EQ(grid.width, 20);
    EXPECT_EQ(grid.Tile(13, 2), tile::kSquareUp);
    EXPECT_EQ(CurrentNotice(), "");
  });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ(episode.Cave(1).width, 20);
  ExpectNoCopies();
}

// Caves, maps and recordings named at start and dropped on the title: a
// cave or map is the editor's working cave, a recording plays, and the
// title follows.
struct KindCase {
  const char* file;
  int editor_width;  // 0: a recording, which plays
};

class KindRun : public OpenFileRun,
                public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindRun, OpensFromTheCommandLineAndByADrop) {
  const KindCase& c = GetParam();
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "dropped" : "named at start");
    bool played = false;
    watch = [&] { played = played || InGame(); };
    if (dropped) {
      Drop(elsewhere.File(c.file), OnTitle);
    } else {
      OpenAtStart(elsewhere.File(c.file));
    }
    if (c.editor_width != 0) {
      When(Editing, [&] {
        EXPECT_EQ(grid.width, c.editor_width);
        EXPECT_EQ(grid.Tile(2, 2), tile::kHero);
      });
      LeaveEditorAndGame();
    } else {
      When(InGame, [] {});
      KeyWhen(OnTitle, vk::kEscape);
    }
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(played, c.editor_width == 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, KindRun,
                         ::testing::Values(KindCase{"box.LEV", 24},
                                           KindCase{"room.map", 20},
                                           KindCase{"run.rec", 0}));

TEST_F(OpenFileRun, ADropWhereNoFileIsTakenIsRefusedAndForgotten) {
  const int before = 1;  // the start-up's choice
  bool edited = false;
  watch = [&] { edited = edited || !On(EditorScreen::kClosed); };
  // In a game, on the help page and (for an episode) in the editor.
  KeyWhen(OnTitle, vk::kSpace);
  When(InGame, [] {});
  Drop(elsewhere.File("Mine.epi"));
  Then([] { EXPECT_EQ(CurrentNotice(), kTitleOnly); });
  KeyWhen(InGame, vk::kF12);
  KeyWhen(OnTitle, vk::kF1);
  Drop(elsewhere.File("box.LEV"));
  Then([] { EXPECT_EQ(CurrentNotice(), kTitleOrEditor); });
  Press(vk::kEscape);
  // Nothing opens on the title later either.
  When(
      OnTitle, [&] { EXPECT_EQ(listings.selected_episode, before); }, 500);
  Then([&] {
    EXPECT_FALSE(edited);
    EXPECT_EQ(listings.selected_episode, before);
  });
  Drop(elsewhere.File("notes.txt"), OnTitle);
  Then([] { EXPECT_EQ(CurrentNotice(), kNotOurFile); });
  EnterEditor();
  Drop(elsewhere.File("run.rec"), Editing);
  Then([] {
    EXPECT_EQ(CurrentNotice(), kTitleOnly);
    EXPECT_TRUE(Editing());
  });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

// A file that is not what its name says, from the command line and as a
// drop: the reason on the title, and the game as it would start anyway.
struct WrongFile {
  const char* name;
  std::string bytes;
  std::string notice;
};

class WrongFileRun : public OpenFileRun,
                     public ::testing::WithParamInterface<WrongFile> {};

TEST_P(WrongFileRun, IsNamedOnTheTitleAndChangesNothing) {
  const WrongFile& c = GetParam();
  if (!c.bytes.empty()) elsewhere.Write(c.name, Bytes(c.bytes));
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "dropped" : "named at start");
    ClearNotice();
    if (dropped) {
      Drop(elsewhere.File(c.name), OnTitle);
    } else {
      OpenAtStart(elsewhere.File(c.name));
    }
    When(
        OnTitle, [] {}, 50);  // the title has had its first pass
    Then([&] {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(CurrentNotice(), c.notice);
      EXPECT_EQ(listings.selected_episode, 1);
      EXPECT_TRUE(On(EditorScreen::kClosed));
      EXPECT_FALSE(InGame());
    });
    KeyWhen(OnTitle, vk::kEscape);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Finished());
  }
}

const std::string kCaveFile = [] {
  const auto b = EncodeCaveFile(DiamondBox(20));
  return std::string(b.begin(), b.end());
}();

INSTANTIATE_TEST_SUITE_P(
    Files, WrongFileRun,
    ::testing::Values(WrongFile{"cave.EPI", kCaveFile, kWrongFormat},
                      WrongFile{"gone.EPI", "", kFailed},
                      WrongFile{"junk.LEV", "QUARVELZINTEPIS1 and then nothing",
                                kWrongFormat},
                      WrongFile{"junk.rec", "QUARVELZINTCAVE1 not a recording",
                                kWrongFormat},
                      WrongFile{"open.MAP", "TIME 100\nMAPSTART\nWWW\n",
                                kMapMatrixUnfinished},
                      WrongFile{"notes.txt", "hello", kNotOurFile}));

}  // namespace
}  // namespace qz
