// The editor's key table and display mapping, straight on the editor's
// state, and the dialogs' fields and what applying them does to a cave.
#include <gtest/gtest.h>

#include <vector>

#include "editor/dialogs.hpp"
#include "editor/editor.hpp"
#include "editor/scheme_editor.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

// Typed characters reach HandleEditorKey offset by kCharEntry, which keeps them apart from the
// plain key codes used for digits, arrows and function keys.
constexpr int kMinus = kCharEntry + '-';
constexpr int kEquals = kCharEntry + '=';
constexpr int kComma = kCharEntry + ',';
constexpr int kDot = kCharEntry + '.';

// The editor, the input and the grid are globals that the key handler works on directly, so each
// test starts from fresh ones. The input is reset afterwards too, or a Shift left down would reach
// later tests. 20 x 14 is the smallest size the fields can be stepped to.
struct EditorKeys : ::testing::Test {
  void SetUp() override {
    editor = Editor{};
    input = InputState{};
    grid = CaveGrid{};
    grid.width = 20;
    grid.height = 14;
  }
  void TearDown() override { input = InputState{}; }
};

TEST_F(EditorKeys, InkKeysPickTilesAndEnemyDirections) {
  struct Case {
    TileCode tile;
    int32_t direction;
    std::vector<int> keys;
    TileCode want_tile;
    int32_t want_direction;
  };
  // Start tile and direction, the keys, then the tile and direction expected. The first minus only
  // picks the square with direction 0; further ones step through 1 to 4 and back to 0, so three
  // give 2 and six give 0 again. A direction survives a move between square and butterfly but is
  // dropped for other tiles.
  const std::vector<Case> cases = {
      {tile::kHero, 0, {'1'}, tile::kSand, 0},
      {tile::kHero, 0, {'2'}, tile::kWall, 0},
      {tile::kHero, 0, {'3'}, tile::kRock, 0},
      {tile::kHero, 0, {'4'}, tile::kDiamond, 0},
      {tile::kSand, 0, {'5'}, tile::kHero, 0},
      {tile::kHero, 0, {'6'}, tile::kExit, 0},
      {tile::kHero, 0, {'7'}, tile::kMagicWall, 0},
      {tile::kHero, 0, {'8'}, tile::kExpandingWall, 0},
      {tile::kHero, 0, {'9'}, tile::kAmoeba, 0},
      {tile::kHero, 0, {'0'}, tile::kSlime, 0},
      {tile::kHero, 0, {kCharEntry + '`'}, tile::kBlock, 0},
      {tile::kHero, 0, {kCharEntry + ' '}, tile::kEmpty, 0},
      // The list wraps at both ends.
      {tile::kBlock, 0, {kComma}, tile::kEmpty, 0},
      {tile::kEmpty, 0, {kDot}, tile::kBlock, 0},
      {tile::kHero, 0, {kDot, kDot}, tile::kMagicWall, 0},
      // Directions come with the square and the butterfly only.
      {tile::kHero, 0, {kMinus, kMinus, kMinus}, tile::kSquare, 2},
      {tile::kHero,
       0,
       {kMinus, kMinus, kMinus, kMinus, kMinus, kMinus},
       tile::kSquare,
       0},
      {tile::kHero, 0, {kMinus, kEquals}, tile::kButterfly, 0},
      {tile::kButterfly, 4, {kEquals}, tile::kButterfly, 0},
      {tile::kSquare, 3, {kDot}, tile::kButterfly, 3},
      {tile::kButterfly, 3, {kComma}, tile::kSquare, 3},
      {tile::kButterfly, 3, {kDot}, tile::kEmpty, 0},
      {tile::kSquare, 2, {'1'}, tile::kSand, 0},
      // Keys without a meaning here change nothing.
      {tile::kSquare,
       2,
       {'Q', vk::kSpace, kCharEntry + 'q', vk::kReturn},
       tile::kSquare,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    editor.ink_tile = c.tile;
    editor.ink_direction = c.direction;
    for (int key : c.keys) HandleEditorKey(key);
    EXPECT_EQ(editor.ink_tile, c.want_tile);
    EXPECT_EQ(editor.ink_direction, c.want_direction);
  }
}

TEST_F(EditorKeys, ArrowsScrollTheViewOnlyOverTheCave) {
  struct Case {
    int width, height;
    int presses;
    int want_column, want_row;
  };
  // 20 x 14 cannot scroll sideways and goes down two rows; 64 x 48 shows
  // its last column and row at the view's right and bottom edges.
  const std::vector<Case> cases = {{20, 14, 5, 1, 3},
                                   {21, 12, 5, 2, 1},
                                   {64, 48, 100, 45, 37},
                                   {10, 5, 3, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    grid.width = c.width;
    grid.height = c.height;
    // The view shows 20 columns and 12 rows, so its furthest start is size - view + 1, but at
    // least 1: 64 - 20 + 1 = 45 and 48 - 12 + 1 = 37.
    editor.view_column = editor.view_row = 1;
    for (int i = 0; i < c.presses; ++i) {
      HandleEditorKey(vk::kRight);
      HandleEditorKey(vk::kDown);
    }
    EXPECT_EQ(editor.view_column, c.want_column);
    EXPECT_EQ(editor.view_row, c.want_row);
    // As many presses back as forth, more than needed wherever the far end stopped the view, so
    // this also checks the stop at 1.
    for (int i = 0; i < c.presses; ++i) {
      HandleEditorKey(vk::kLeft);
      HandleEditorKey(vk::kUp);
    }
    EXPECT_EQ(editor.view_column, 1);
    EXPECT_EQ(editor.view_row, 1);
  }
}

TEST_F(EditorKeys, TheDisplayMappingAnimatesAndMarksDirections) {
  anim.exit_frame = 2;
  anim.hero_frame = 3;
  anim.diamond_frame = 8;
  anim.magic_frame = 4;
  anim.amoeba_frame = 2;
  anim.square_frame = 3;
  anim.butterfly_frame = 5;
  struct Case {
    int code;
    int image;
    int icon;
  };
  // An animated tile shows its first image plus frame - 1: the hero, 6, at frame 3 gives 8. Codes
  // 240 to 243 are the square and 244 to 247 the butterfly with directions 1 to 4, which become
  // the icon. Codes outside 1 to 81 and 240 to 247 look like empty space, 75.
  const std::vector<Case> cases = {
      {1, 2, 0},    {6, 8, 0},    {23, 30, 0},  {37, 40, 0},  {45, 46, 0},
      {49, 50, 0},  {41, 43, 0},  {53, 53, 0},  {76, 77, 0},  {240, 43, 1},
      {243, 43, 4}, {244, 53, 1}, {247, 53, 4}, {74, 74, 0},  {2, 2, 0},
      {81, 81, 0},  {0, 75, 0},   {82, 75, 0},  {239, 75, 0}, {248, 75, 0},
      {255, 75, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const TileLook look = EditorLook(c.code);
    EXPECT_EQ(look.image, c.image);
    EXPECT_EQ(look.icon, c.icon);
  }
  // At frame 5 above, the butterfly is back at its first image, 53, so only another frame shows
  // that it moves at all.
  anim.butterfly_frame = 2;
  EXPECT_EQ(EditorLook(53).image, 54);
  // SetUp does not reset the animation counters, so they are put back to 1 for the tests that
  // follow.
  for (auto* c : {&anim.exit_frame, &anim.hero_frame, &anim.diamond_frame,
                  &anim.magic_frame, &anim.amoeba_frame, &anim.square_frame,
                  &anim.butterfly_frame})
    *c = 1;
}

TEST_F(EditorKeys, InkSizeWrapsBothWays) {
  // 0x76 is the F7 key. A fresh editor has size 1: one press gives 2, then two with Shift go to 1
  // and round to 5.
  HandleEditorKey(0x76);
  EXPECT_EQ(editor.ink_size, 2);
  input.shift_down = 1;
  HandleEditorKey(0x76);
  HandleEditorKey(0x76);
  EXPECT_EQ(editor.ink_size, 5);
}

TEST(EditorFields, StepsStayAtTheEndsOrWrap) {
  struct Case {
    int field;
    int32_t from;
    bool back;
    int32_t want;
  };
  // Width and height stop at their ends, while the other fields wrap. The lower end differs:
  // times, diamonds needed and diamond points start at 1, but bonus points, amoeba time, slime
  // permeability and magic wall time include 0.
  const std::vector<Case> cases = {
      {kFieldWidth, 64, false, 64},
      {kFieldWidth, 20, true, 20},
      {kFieldWidth, 40, false, 41},
      {kFieldHeight, 48, false, 48},
      {kFieldHeight, 14, true, 14},
      {kFieldTime, 999, false, 1},
      {kFieldTime, 1, true, 999},
      {kFieldDiamondsNeeded, 99, false, 1},
      {kFieldDiamondPoints, 1, true, 99},
      {kFieldBonusPoints, 0, true, 99},
      {kFieldAmoebaTime, 999, false, 0},
      {kFieldSlimePermeability, 99, false, 0},
      {kFieldMagicWallTime, 0, true, 999},
      {kFieldFillPattern, 14, false, 1},
      {kFieldFillPattern, 1, true, 14},
      // Values from a file beyond a range come back into it.
      {kFieldWidth, 5, false, 20},
      {kFieldTime, 5000, false, 1},
      {kFieldTime, 0, true, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.field << " from " << c.from);
    CaveFields f{};
    f[c.field] = c.from;
    StepField(&f, c.field, c.back);
    EXPECT_EQ(f[c.field], c.want);
  }
}

// Keys in a dialog of ten fields, from the new-cave values (width 40,
// height 22, time 150, diamonds 30, 10, 10, amoeba 0, slime 0, magic 0,
// sand): what each field holds afterwards, and what the last key did.
TEST(EditorFields, DigitsTypeAndPageKeysStepByTen) {
  constexpr int kPgUp = 0x21, kPgDn = 0x22, kF1 = 0x70, kF2 = 0x71, kF3 = 0x72,
                kF4 = 0x73, kF7 = 0x76, kF10 = 0x79;
  const int kUp = vk::kUp, kDown = vk::kDown, kEnter = vk::kReturn,
            kEsc = vk::kEscape, kBack = vk::kBack;
  struct Case {
    const char* what;
    std::vector<int32_t> keys;
    int field;
    int32_t want;
    FieldKeyResult last = FieldKeyResult::kNone;
  };
  const std::vector<Case> cases = {
      {"width typed, taken first", {'2', '4', kEnter}, kFieldWidth, 24},
      {"Enter with nothing typed applies",
       {'2', '4', kEnter, kEnter},
       kFieldWidth,
       24,
       FieldKeyResult::kApply},
      {"keypad digits", {0x62, 0x66, kEnter}, kFieldWidth, 26},
      {"below the range", {'5', kEnter}, kFieldWidth, 20},
      {"above the range", {'9', '9', kEnter}, kFieldHeight - 1, 64},
      {"a field's key takes it", {kF4, '3', kEnter}, kFieldDiamondsNeeded, 3},
      {"Down takes the next",
       {kDown, kDown, '9', '9', '9', '9', kEnter},
       kFieldTime,
       999},
      {"Up from the first takes the last",
       {kUp, kF3, kF3, '7', kEnter},
       kFieldTime,
       7},
      {"Backspace corrects",
       {kF2, '3', '9', kBack, '0', kEnter},
       kFieldHeight,
       30},
      {"all typed away keeps the value", {'3', kBack, kEnter}, kFieldWidth, 40},
      {"Esc drops the number, then leaves", {'3', kEsc}, kFieldWidth, 40},
      {"a second Esc leaves",
       {'3', kEsc, kEsc},
       kFieldWidth,
       40,
       FieldKeyResult::kLeave},
      {"another key puts the number in", {'3', '3', kF2}, kFieldWidth, 33},
      {"Page Up ten on", {kPgUp}, kFieldWidth, 50},
      {"Page Down stops at the end", {kPgDn, kPgDn}, kFieldWidth, 20},
      {"a wrapping field stops at its end",
       {kF3, kPgUp, kPgUp, kPgUp, kPgUp, kPgUp, kPgUp, kPgUp, kPgUp, kPgUp},
       kFieldTime,
       241},
      {"and goes round from it",
       {kDown, kDown, kDown, kDown, kDown, kDown, kPgDn},
       kFieldAmoebaTime,
       999},
      {"twice",
       {kDown, kDown, kDown, kDown, kDown, kDown, kPgDn, kPgDn},
       kFieldAmoebaTime,
       989},
      {"a function key still steps one", {kF7}, kFieldAmoebaTime, 1},
      {"typed, then ten on", {'2', '1', kPgUp}, kFieldWidth, 31},
      {"the fill pattern takes no digits",
       {kF10, '5', kEnter},
       kFieldFillPattern,
       3,
       FieldKeyResult::kApply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaveFields f = NewCaveFields(1);
    FieldEntry entry;
    FieldKeyResult last = FieldKeyResult::kNone;
    for (int32_t key : c.keys)
      last = FieldKey(&f, &entry, kFieldCount, key, false);
    EXPECT_EQ(f[c.field], c.want);
    EXPECT_EQ(last, c.last);
  }
  // Shift with a field's key steps back as ever; the properties dialog has
  // nine fields, so Up from the first takes the ninth.
  CaveFields f = NewCaveFields(1);
  FieldEntry entry;
  FieldKey(&f, &entry, kFieldCount, kF1, true);
  EXPECT_EQ(f[kFieldWidth], 39);
  FieldEntry nine;
  FieldKey(&f, &nine, kFieldFillPattern, kUp, false);
  EXPECT_EQ(nine.field, kFieldMagicWallTime);
}

TEST(EditorFields, NewCavesStartByKind) {
  const CaveFields a = NewCaveFields(1);
  const CaveFields x2 = NewCaveFields(18);
  // The first two fields are the size and the last is the fill pattern. Caves 16 and 17 are the
  // two sides of the border between lettered caves and the smaller intermissions.
  EXPECT_EQ((CaveFields{40, 22, 150, 30, 10, 10, 0, 0, 0, 2}), a);
  EXPECT_EQ((CaveFields{20, 14, 30, 30, 10, 10, 0, 0, 0, 2}), x2);
  EXPECT_EQ(NewCaveFields(16), a);
  EXPECT_EQ(NewCaveFields(17), x2);
}

struct EditorApply : EditorKeys {};

TEST_F(EditorApply, ANewCaveOfHeroesAndAShrunkCaveStored) {
  editor.edited_cave = 3;
  editor.scheme = MakeScheme(2, 3, 4);
  // The fixture leaves the episode alone, so the test clears the one cave it uses.
  episode.Cave(3) = CaveRecord{};
  // Leftover rock and a scrolled view, which the new cave has to replace and bring back to column
  // 1.
  grid.tiles.fill(tile::kRock);
  CaveFields f = NewCaveFields(3);
  f[kFieldWidth] = 20;
  f[kFieldHeight] = 14;
  f[kFieldFillPattern] = 6;
  f[kFieldMagicWallTime] = 7;
  editor.view_column = 5;
  ApplyNewCave(f);
  // A reference into the episode, so the checks further down see what ApplyProperties and
  // StoreWorkingCave write.
  const CaveRecord& r = episode.Cave(3);
  EXPECT_EQ(r.width, 20);
  EXPECT_EQ(r.magic_wall_time, 7);
  EXPECT_EQ(r.color_scheme, MakeScheme(2, 3, 4));
  EXPECT_EQ(editor.view_column, 1);
  EXPECT_EQ(r.map[CellIndex(2, 2)], tile::kHero);
  EXPECT_EQ(r.map[CellIndex(19, 13)], tile::kHero);
  // Column 20 is the last one and holds the border; column 21 is already outside the cave.
  EXPECT_EQ(r.map[CellIndex(20, 13)], tile::kBlock);
  EXPECT_EQ(r.map[CellIndex(21, 13)], tile::kMapEmpty);

  // Shrunk in the properties: the record has the size at once, the map
  // when the working cave is stored; then the cut-off cells are 0.
  f = PropertiesFields();
  EXPECT_EQ(f[kFieldMagicWallTime], 7);
  f[kFieldWidth] = 20;
  f[kFieldHeight] = 10;
  editor.scheme = MakeScheme(5, 5, 5);
  ApplyProperties(f);
  EXPECT_EQ(r.height, 10);
  EXPECT_EQ(r.color_scheme, MakeScheme(5, 5, 5));
  EXPECT_EQ(grid.height, 10);
  // Row 12 is below the new height, yet the working grid still holds its tile; only storing drops
  // it.
  EXPECT_EQ(grid.Tile(5, 12), tile::kHero);
  StoreWorkingCave(3);
  // Row 10 is now the bottom row and keeps its hero: shrinking draws no new border.
  EXPECT_EQ(r.map[CellIndex(5, 10)], tile::kHero);
  EXPECT_EQ(r.map[CellIndex(5, 11)], tile::kMapEmpty);
  EXPECT_EQ(r.map[CellIndex(5, 14)], tile::kMapEmpty);
}

// Each index is the low four bits of one byte, highest byte first: 0x140011 has 0x14, 0x00 and
// 0x11, giving 4, 0 and 1. Even -1, all bits set, thus yields 15 three times.
TEST(SchemeIndices, StayInsideThePalette) {
  EXPECT_EQ((std::array<int32_t, 3>{1, 11, 8}), SchemeIndices(0x010B08));
  EXPECT_EQ((std::array<int32_t, 3>{15, 15, 15}), SchemeIndices(-1));
  EXPECT_EQ((std::array<int32_t, 3>{4, 0, 1}), SchemeIndices(0x140011));
}

}  // namespace
}  // namespace qz
