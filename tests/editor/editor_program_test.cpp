// The editor through the whole program: F12 from the title, painting with
// the mouse, enemies with directions, stepping through the caves, the
// dialogs and the colour scheme editor, and back to the title; the episode
// in memory shows what was done.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "editor/dialogs.hpp"
#include "editor/scheme_editor.hpp"
#include "editor_run.hpp"
#include "game/view.hpp"
#include "resources/images.hpp"

namespace qz {
namespace {

using testing::Editing;
using testing::EditorRun;
using testing::kF10;
using testing::kF2;
using testing::kF3;
using testing::kF5;
using testing::kF6;
using testing::kF7;

constexpr int kX4 = 20;

// From cave A to X4, then a fresh 20 x 14 intermission cave: a block
// border round sand.
void NewIntermissionCave(EditorRun& run) {
  run.ShiftPress(kF5);
  run.Press(kF3);
  run.Press(vk::kReturn);
}

std::vector<uint16_t> Pixels(const MemoryImage* image) {
  const auto* p = reinterpret_cast<const uint16_t*>(image->Pixels());
  return {p, p + image->width * image->height};
}

TEST_F(EditorRun, F12OpensTheEditorOnCaveAAndEscReturnsToTheTitle) {
  bool seen = false;
  watch = [&] {
    if (!Editing() || ShownAt(288, 8) == nullptr) return;
    seen = true;
    EXPECT_EQ(TextAt(288, 8), "A");
    EXPECT_EQ(ShownAt(288, 8)->rgb, rgb::kYellow);
    EXPECT_EQ(TextAt(288, 24), "1");
    EXPECT_EQ(TextAt(160, 40), "ESC-EXIT");
    const SoftTimer& s = SoftTimerSlot(1);
    EXPECT_TRUE(s.handler == &AnimationTick);
    EXPECT_EQ(s.period, 8);
  };
  CaveRecord before;
  When(testing::InMenu, [&] { before = episode.Cave(1); });
  EnterEditor();
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_TRUE(seen);
  EXPECT_EQ(editor.screen, EditorScreen::kClosed);
  // Entering and leaving stores the cave; the cave as the game had it.
  EXPECT_EQ(episode.Cave(1), before);
  EXPECT_FALSE(tile_images.loaded);
}

// Each ink size painted with the pointer on the same cell near the
// cave's bottom-right corner: only cells inside the cave change, while
// the cursor frames reach past it.
TEST_F(EditorRun, InkSizesPaintSquaresThatStopAtTheCaveEdge) {
  struct Case {
    int size;
    int x, y;  // the cell under the pointer
  };
  const std::vector<Case> cases = {
      {1, 20, 14}, {2, 19, 13}, {3, 19, 13}, {4, 17, 11}, {5, 18, 12}};
  EnterEditor();
  NewIntermissionCave(*this);
  Press(vk::kDown, 2, 0);
  Press('2');  // wall
  int presses = 0;
  for (const Case& c : cases) {
    Press(kF7, c.size - 1 - presses, 0);
    presses = c.size - 1;
    MouseToCell(c.x, c.y);
    Click(true, false);
    Then([c] {
      SCOPED_TRACE(c.size);
      EXPECT_EQ(editor.ink_size, c.size);
      EXPECT_EQ(editor.view_row, 3);  // two rows down at most
      for (int x = 1; x <= kMaxWidth; ++x) {
        for (int y = 1; y <= kMaxHeight; ++y) {
          const bool in_ink =
              x >= c.x && x < c.x + c.size && y >= c.y && y < c.y + c.size;
          const bool in_cave = x <= 20 && y <= 14;
          const bool border = x == 1 || x == 20 || y == 1 || y == 14;
          TileCode expected = !in_cave ? tile::kMapEmpty
                              : in_ink ? tile::kWall
                              : border ? tile::kBlock
                                       : tile::kSand;
          ASSERT_EQ(grid.Tile(x, y), expected) << x << "," << y;
        }
      }
    });
    // Right paints empty space; with both buttons held the cells end up
    // empty too.
    auto all_empty = [c] {
      for (int x = c.x; x < c.x + c.size && x <= 20; ++x)
        for (int y = c.y; y < c.y + c.size && y <= 14; ++y)
          ASSERT_EQ(grid.Tile(x, y), tile::kEmpty) << x << "," << y;
    };
    Click(false, true);
    Then(all_empty);
    Click(true, false);
    Click(true, true);
    Then(all_empty);
    Press(kF3);  // a fresh cave for the next size
    Press(vk::kReturn);
    Press(vk::kDown, 2, 0);
  }
  // The size wraps round from 5 to 1, and back.
  Press(kF7);
  Then([] { EXPECT_EQ(editor.ink_size, 1); });
  ShiftPress(kF7);
  Then([] { EXPECT_EQ(editor.ink_size, 5); });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

// A stroke faster than the passes paints every cell it crossed.
TEST_F(EditorRun, AQuickStrokePaintsTheCellsBetweenTwoPasses) {
  EnterEditor();
  NewIntermissionCave(*this);
  Press('3');  // rock
  MouseToCell(3, 3);
  Buttons(true, false);
  MouseToCell(10, 6);
  Buttons(false, false);
  Then([] {
    for (int x = 3; x <= 10; ++x) {
      int rocks = 0;
      for (int y = 1; y <= 14; ++y) rocks += grid.Tile(x, y) == tile::kRock;
      EXPECT_GE(rocks, 1) << "column " << x;
    }
    EXPECT_EQ(grid.Tile(3, 3), tile::kRock);
    EXPECT_EQ(grid.Tile(10, 6), tile::kRock);
  });
  // Over the panel nothing is painted, and a stroke is not drawn on from
  // where it left the view.
  MouseTo(200, 10);
  Buttons(true, false);
  MouseToCell(15, 10);
  Buttons(false, false);
  Then([] {
    EXPECT_EQ(grid.Tile(15, 10), tile::kRock);
    EXPECT_EQ(grid.Tile(13, 8), tile::kSand);
  });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ(episode.Cave(kX4).map[CellIndex(15, 10)], tile::kRock);
}

TEST_F(EditorRun, MinusThreeTimesPlacesASquareSettingOffToTheRight) {
  std::vector<uint16_t> frame;
  EnterEditor();
  NewIntermissionCave(*this);
  Press(0xBD, 3, '-');
  MouseToCell(5, 5);
  Click(true, false);
  MouseTo(0, 0);
  Then(
      [] {
        EXPECT_EQ(editor.ink_tile, tile::kSquare);
        EXPECT_EQ(editor.ink_direction, 2);
      },
      20);
  Then([&] { frame = host.last_frame(); });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ(episode.Cave(kX4).map[CellIndex(5, 5)], 241);
  // The right-pointing arrow in yellow over the square's cell.
  ASSERT_EQ(frame.size(), 320u * 240u);
  const int px = 4 * 16 + 6;
  const int py = kPanelHeight + 4 * 16 + 7;
  EXPECT_EQ(frame[py * 320 + px], Rgb565(0xF8E040));
}

TEST_F(EditorRun, F5StepsRoundTheCavesStoringTheOneItLeaves) {
  std::vector<std::string> names;
  EnterEditor();
  Press('2');  // wall, in the top-left corner of cave A
  MouseToCell(2, 2);
  Click(true, false);
  ShiftPress(kF5);
  Then(
      [&] {
        names.push_back(TextAt(288, 8));
        EXPECT_EQ(episode.Cave(1).map[CellIndex(2, 2)], tile::kWall);
        EXPECT_EQ(grid.width, episode.Cave(kX4).width);
      },
      20);
  Press(kF5);
  Then([&] { names.push_back(TextAt(288, 8)); }, 20);
  Then([] {
    EXPECT_EQ(editor.edited_cave, 1);
    EXPECT_EQ(grid.Tile(2, 2), tile::kWall);
  });
  Press(kF5, 20, 0);
  Then([] { EXPECT_EQ(editor.edited_cave, 1); });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ((std::vector<std::string>{"X4", "A"}), names);
  EXPECT_EQ(episode.Cave(1).map[CellIndex(2, 2)], tile::kWall);
}

TEST_F(EditorRun, PropertiesGrowACaveWithBlocksAndKeepTheOldBorder) {
  EnterEditor();
  NewIntermissionCave(*this);
  Press('1');  // sand over the old right border, to see it kept
  MouseToCell(20, 5);
  Click(true, false);
  Press(kF2);
  Press(vk::kF1, 2, 0);  // width 20 -> 22
  Press(kF3);            // time 30 -> 31
  Then(
      [this] {
        EXPECT_EQ(TextAt(232, 96), "022");
        EXPECT_EQ(TextAt(232, 112), "031");
        EXPECT_EQ(TextAt(248, 64), "X4");
      },
      20);
  Press(vk::kReturn);
  Then([] {
    EXPECT_EQ(grid.width, 22);
    EXPECT_EQ(editor.view_column, 1);
  });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  const CaveRecord& r = episode.Cave(kX4);
  EXPECT_EQ(r.width, 22);
  EXPECT_EQ(r.height, 14);
  EXPECT_EQ(r.time, 31);
  for (int y = 1; y <= 14; ++y) {
    EXPECT_EQ(r.map[CellIndex(20, y)], y == 5 ? tile::kSand : tile::kBlock);
    EXPECT_EQ(r.map[CellIndex(21, y)], tile::kBlock);
    EXPECT_EQ(r.map[CellIndex(22, y)], tile::kBlock);
    EXPECT_EQ(r.map[CellIndex(23, y)], tile::kMapEmpty);
  }
  EXPECT_EQ(r.map[CellIndex(10, 15)], tile::kMapEmpty);
}

// Width 40 to 20 and diamonds 30 to 3 without twenty presses of a key: the
// number typed shows in white until Enter puts it in, the field taken has
// its label in yellow, and the dialog applies on the next Enter.
TEST_F(EditorRun, TheDialogsTakeTypedNumbers) {
  EnterEditor();
  Press(kF2);
  Press('2', '2');
  Press('0', '0');
  Then(
      [this] {
        EXPECT_EQ(TextAt(232, 96), " 20");
        EXPECT_EQ(ShownAt(232, 96)->rgb, rgb::kWhite);
        EXPECT_EQ(ShownAt(40, 96)->rgb, rgb::kYellow);
        EXPECT_EQ(ShownAt(40, 104)->rgb, rgb::kWhite);
        EXPECT_EQ(TextAt(40, 184), kTypeHint);
      },
      20);
  Press(vk::kReturn);
  Press(vk::kDown, 3, 0);  // diamonds needed
  Press('3', '3');
  Press(vk::kReturn);
  Press(0x21);  // Page Up: ten more
  Then(
      [this] {
        EXPECT_EQ(TextAt(232, 96), "020");
        EXPECT_EQ(ShownAt(232, 96)->rgb, rgb::kYellow);
        EXPECT_EQ(TextAt(248, 120), "13");
        EXPECT_EQ(ShownAt(40, 120)->rgb, rgb::kYellow);
        EXPECT_TRUE(testing::On(EditorScreen::kProperties));
      },
      20);
  Press(vk::kReturn);
  Then([] { EXPECT_TRUE(testing::Editing()); });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ(episode.Cave(1).width, 20);
  EXPECT_EQ(episode.Cave(1).diamonds_needed, 13);
}

TEST_F(EditorRun, ANewCaveWithFillPattern14IsABorderRoundEmptySpace) {
  EnterEditor();
  ShiftPress(kF5);
  ColourScheme scheme = 0;
  Then([&] {
    grid.tiles.fill(tile::kWall);  // leftovers the new cave clears
    scheme = editor.scheme;
  });
  Press(kF3);
  ShiftPress(kF10, 2);  // 2 -> 1 -> 14
  Then(
      [this] {
        EXPECT_EQ(TextAt(40, 176), "F10-fill_pattern");
        EXPECT_EQ(TextAt(232, 96), "020");
        EXPECT_EQ(TextAt(232, 112), "030");
        EXPECT_EQ(TextAt(248, 120), "30");
      },
      20);
  Press(vk::kReturn);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  const CaveRecord& r = episode.Cave(kX4);
  EXPECT_EQ(r.width, 20);
  EXPECT_EQ(r.height, 14);
  EXPECT_EQ(r.time, 30);
  EXPECT_EQ(r.diamonds_needed, 30);
  EXPECT_EQ(r.diamond_points, 10);
  EXPECT_EQ(r.bonus_points, 10);
  EXPECT_EQ(r.amoeba_time, 0);
  EXPECT_EQ(r.color_scheme, scheme);  // the cave's own, now the editor's
  for (int x = 1; x <= kMaxWidth; ++x) {
    for (int y = 1; y <= kMaxHeight; ++y) {
      const bool in_cave = x <= 20 && y <= 14;
      const bool border = x == 1 || x == 20 || y == 1 || y == 14;
      ASSERT_EQ(r.map[CellIndex(x, y)], !in_cave ? tile::kMapEmpty
                                        : border ? tile::kBlock
                                                 : tile::kEmpty)
          << x << "," << y;
    }
  }
}

// Esc in the scheme editor brings the old colours back to the tiles and
// leaves the scheme as it was; so does Esc in the dialogs.
TEST_F(EditorRun, EscInTheSchemeEditorAndTheDialogsChangesNothing) {
  std::vector<uint16_t> sand_before, sand_tried, sand_after;
  ColourScheme scheme_before = 0;
  CaveRecord cave_a;
  When(testing::InMenu, [&] { cave_a = episode.Cave(1); });
  EnterEditor();
  Then([&] {
    sand_before = Pixels(TileImage(tile::kSand));
    scheme_before = editor.scheme;
  });
  Press(kF6);
  Then(
      [this, &scheme_before] {
        const auto cols = SchemeIndices(scheme_before);
        // The marks sit over the swatches of the scheme's indices.
        for (int k = 1; k <= 3; ++k)
          EXPECT_EQ(TextAt(140 + 8 * cols[k - 1], 48 + 16 * k), "#") << k;
        EXPECT_EQ(TextAt(40, 72), ">COL1<");
        EXPECT_EQ(TextAt(40, 88), " COL2 ");
      },
      20);
  Press(vk::kRight);
  Press(vk::kDown);
  Press(vk::kLeft);
  Then([&] { sand_tried = Pixels(TileImage(tile::kSand)); });
  Press(vk::kEscape);
  Then([&] {
    sand_after = Pixels(TileImage(tile::kSand));
    EXPECT_EQ(editor.scheme, scheme_before);
  });
  Press(kF2);
  Press(vk::kF1, 3, 0);
  Press(kF3);
  Press(vk::kEscape);
  Press(kF3);
  Press(kF10);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_NE(sand_tried, sand_before);
  EXPECT_EQ(sand_after, sand_before);
  EXPECT_EQ(episode.Cave(1), cave_a);
}

TEST_F(EditorRun, EnterKeepsTheChosenColoursWhichTheCaveThenStores) {
  ColourScheme opened = 0;
  EnterEditor();
  Then([&] { opened = editor.scheme; });
  Press(kF6);
  Press(vk::kReturn);  // no change: the scheme stays as it was
  Then([&] { EXPECT_EQ(editor.scheme, opened); });
  Press(kF6);
  Then([&] { EXPECT_EQ(scheme_editor.col, SchemeIndices(opened)); });
  Press(vk::kLeft, 2, 0);
  Press(vk::kUp);
  Then([this] { EXPECT_EQ(TextAt(40, 104), ">COL3<"); }, 20);
  Press(vk::kRight);
  Then([&] {
    const auto c = SchemeIndices(opened);
    EXPECT_EQ((std::array<int32_t, 3>{(c[0] + 14) % 16, c[1], (c[2] + 1) % 16}),
              scheme_editor.col);
  });
  Press(vk::kReturn);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  const auto c = SchemeIndices(opened);
  EXPECT_EQ(episode.Cave(1).color_scheme,
            MakeScheme((c[0] + 14) % 16, c[1], (c[2] + 1) % 16));
}

}  // namespace
}  // namespace qz
