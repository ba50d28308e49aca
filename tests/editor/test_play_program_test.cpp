// The editor's help pages and its test play through the whole program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/help.hpp"
#include "editor_run.hpp"
#include "frontend/screens.hpp"
#include "game/view.hpp"
#include "platform/draw.hpp"
#include "resources/images.hpp"

namespace qz {
namespace {

using testing::Editing;
using testing::EditorRun;
using testing::kF2;
using testing::kF3;
using testing::kF5;
using testing::kF7;
using testing::kF8;
using testing::On;

bool InTest() { return On(EditorScreen::kTestPlay); }
bool TestPlaying() { return InTest() && session.game_state == kPlaying; }

TEST_F(EditorRun, HelpPagesGoRoundAndEveryVisitOpensOnTheFirst) {
  std::vector<std::string> shown;
  auto indicator = [&] { shown.push_back(TextAt(40, 192)); };
  EnterEditor();
  Press(vk::kF1);
  Then(indicator, 20);
  Then([this] {
    EXPECT_EQ(TextAt(40, 64), "use_the_cursor_keys_to_scroll");
    EXPECT_EQ(TextAt(74, 26), "CAVE EDITOR");
    EXPECT_EQ(ShownAt(40, 192)->rgb, 0x0000FF);
    EXPECT_EQ(ShownAt(40, 136)->rgb, rgb::kGrey);
  });
  Press(vk::kLeft);
  Then(indicator, 20);
  Then([this] {
    EXPECT_EQ(TextAt(40, 64), "enemy_startup_move_directions");
    EXPECT_EQ(ShownAt(40, 64)->rgb, rgb::kBrightGreen);
  });
  Press(vk::kDown);
  Then(indicator, 20);
  Press(vk::kRight, 2, 0);
  Press(vk::kUp);
  Press(vk::kRight);
  Then(indicator, 20);
  Then([this] { EXPECT_EQ(TextAt(40, 64), "    key_descriptions"); });
  Press('Q');  // other keys do nothing
  Then(indicator, 20);
  Press(vk::kEscape);
  Then([] { EXPECT_TRUE(Editing()); });
  Press(vk::kF1);
  Then(indicator, 20);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ((std::vector<std::string>{"      1/5", "      5/5", "      1/5",
                                      "      3/5", "      3/5", "      1/5"}),
            shown);
}

// Every line of the help fits inside the page's inner box.
TEST(EditorHelpPages, EveryLineFitsTheBox) {
  for (int p = 1; p <= kHelpPages; ++p) {
    for (const HelpLine& line : HelpPage(p)) {
      SCOPED_TRACE(line.text);
      EXPECT_LE(40 + BigTextWidth(line.text), 288);
      EXPECT_GE(line.y, 64);
      EXPECT_LE(line.y, 176);
    }
  }
}

// The hero digs through the sand in the test; afterwards the editor shows
// the cave as it was, the view at its top-left, the ink as the player left
// it.
TEST_F(EditorRun, AfterATestPlayTheCaveIsAsItWasBeforeTheTest) {
  Plane before{};
  bool dug = false;
  bool test_mode = false;
  watch = [&] {
    if (!TestPlaying()) return;
    test_mode = session.test_mode != 0;
    std::lock_guard<std::mutex> lock(CaveLock());
    if (grid.Tile(3, 3) == tile::kEmpty && grid.Tile(4, 3) != tile::kSand)
      dug = true;
  };
  EnterEditor();
  Press(kF3);  // a 40 x 22 cave of sand
  Press(vk::kReturn);
  Press('5');  // the hero
  MouseToCell(3, 3);
  Click(true, false);
  Press('6');  // and an exit far away
  MouseToCell(18, 12);
  Click(true, false);
  Press(kF7, 2, 0);
  Press('3');
  Press(vk::kDown, 4, 0);
  Press(vk::kRight, 6, 0);
  Then([&] { before = grid.tiles; });
  Press(kF8);
  KeyWhen(TestPlaying, vk::kRight);
  Hold(vk::kRight, 1500);
  KeyWhen([&] { return dug; }, vk::kF12);
  Then(
      [&] {
        EXPECT_TRUE(Editing());
        EXPECT_EQ(grid.tiles, before);
        EXPECT_EQ(grid.width, 40);
        EXPECT_EQ(editor.view_column, 1);
        EXPECT_EQ(editor.view_row, 1);
        EXPECT_EQ(editor.edited_cave, 1);
        EXPECT_EQ(editor.ink_tile, tile::kRock);
        EXPECT_EQ(editor.ink_size, 3);
        EXPECT_TRUE(SoftTimerSlot(1).handler == &AnimationTick);
        EXPECT_EQ(SoftTimerSlot(3).in_use, 0);
        EXPECT_TRUE(tile_images.loaded);
        EXPECT_EQ(TextAt(160, 40), "ESC-EXIT");
      },
      20);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_TRUE(dug);
  EXPECT_TRUE(test_mode);
  EXPECT_EQ(episode.Cave(1).map, before);
}

// The exit, the diamonds and the hero go on in the editor from the moment
// F8 left them, not from where the game ended: the test is left with F12
// while the hero runs, the exit open and flashing.
TEST_F(EditorRun, AfterATestPlayTheAnimationsGoOnFromWhereTheyWere) {
  struct Moment {
    int32_t tick, exit, hero, diamond, hero_mode;
  };
  const auto now = [] {
    return Moment{anim.anim_tick, anim.exit_frame, anim.hero_frame,
                  anim.diamond_frame, session.hero_mode};
  };
  Moment before{}, after{}, in_test{};
  bool tested = false, back = false, ran = false;
  watch = [&] {
    if (TestPlaying()) {
      tested = true;
      in_test = now();
      ran = ran || session.hero_mode == 5;
    } else if (Editing() && !tested) {
      before = now();
    } else if (Editing() && tested && !back) {
      back = true;
      after = now();
    }
  };
  EnterEditor();
  Press(kF3);  // sand, the hero, a diamond taken at once: the exit opens
  Press(vk::kReturn);
  Press(kF2);
  ShiftPress(0x73, 29);  // one diamond needed
  Press(vk::kReturn);
  for (const auto& [key, x] :
       std::vector<std::pair<int, int>>{{'5', 3}, {'4', 4}, {'6', 9}}) {
    Press(key);
    MouseToCell(x, x == 9 ? 8 : 3);
    Click(true, false);
  }
  Press(kF8);
  When(
      TestPlaying,
      [this] { host.AddKeyPress(host.Ticks(), vk::kRight, 0, 3000); }, 1000);
  KeyWhen([] { return TestPlaying() && session.hero_mode == 5; }, vk::kF12);
  When([&] { return back; }, [] {}, 100);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  ASSERT_TRUE(back);
  EXPECT_TRUE(ran);
  EXPECT_GT(in_test.tick, before.tick + 100);  // the game's own ticks
  EXPECT_GE(after.tick, before.tick);
  EXPECT_LE(after.tick, before.tick + 2);
  EXPECT_EQ(after.exit, before.exit);
  EXPECT_EQ(after.hero, before.hero);
  EXPECT_EQ(after.diamond, before.diamond);
  EXPECT_EQ(after.hero_mode, before.hero_mode);
}

// X1 is played to its exit and the test ends there, where a game would go
// on to cave E.
TEST_F(EditorRun, ATestPlayOfX1EndsWithTheIntermission) {
  std::vector<int> caves;
  bool done = false;
  int32_t test_score = 0;
  watch = [&] {
    if (!InTest() || !SoftTimerSlot(3).in_use) return;
    const int cave = session.cave_number;
    if (caves.empty() || caves.back() != cave) caves.push_back(cave);
    if (session.game_state == kExitDone) done = true;
    test_score = std::max<int32_t>(test_score, session.score);
  };
  EnterEditor();
  ShiftPress(kF5, 4);  // X4, X3, X2, X1
  Then([this] { EXPECT_EQ(TextAt(288, 8), "X1"); }, 20);
  Press(kF3);
  Press(vk::kReturn);
  Press(kF2);
  ShiftPress(0x73, 29);  // one diamond needed
  Press(vk::kReturn);
  for (const auto& [key, x] :
       std::vector<std::pair<int, int>>{{'5', 3}, {'4', 4}, {'6', 5}}) {
    Press(key);
    MouseToCell(x, 3);
    Click(true, false);
  }
  Press(kF8);
  KeyWhen(TestPlaying, vk::kRight);
  Hold(vk::kRight, 1000);
  When([] { return Editing(); }, [] {});
  Then([] {
    EXPECT_EQ(editor.edited_cave, 17);
    EXPECT_EQ(grid.Tile(5, 3), tile::kExit);
    EXPECT_EQ(session.score, 0);  // the title's score is not the test's
  });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_TRUE(done);
  EXPECT_GT(test_score, 0);
  EXPECT_EQ(caves, std::vector<int>{17});
  EXPECT_EQ(episode.Cave(17).diamonds_needed, 1);
}

// The Space that ends a test play after the hero has died is the game's
// key: its typed blank does not reach the editor, where it would turn the
// ink into empty space.
TEST_F(EditorRun, TheSpaceThatEndsATestPlayLeavesTheInkAlone) {
  EnterEditor();
  Press(kF3);
  Press(vk::kReturn);
  Press('5');
  MouseToCell(3, 3);
  Click(true, false);
  Press('3');  // the ink: rock
  Press(kF8);
  When(TestPlaying, [] {
    // The hero is crushed, as far as the scan can tell.
    std::lock_guard<std::mutex> lock(CaveLock());
    for (int x = 1; x <= kMaxWidth; ++x)
      for (int y = 1; y <= kMaxHeight; ++y)
        if (grid.Tile(x, y) == tile::kHero) grid.Tile(x, y) = tile::kEmpty;
  });
  KeyWhen([] { return InTest() && session.game_state == kDead; }, vk::kSpace,
          ' ');
  When([] { return Editing(); }, [] {}, 100);
  Then([] { EXPECT_EQ(editor.ink_tile, tile::kRock); });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

}  // namespace
}  // namespace qz
