#include "editor/editor.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "editor/dialogs.hpp"
#include "editor/editor_drop.hpp"
#include "editor/file_manager.hpp"
#include "editor/help.hpp"
#include "editor/prover.hpp"
#include "editor/scheme_editor.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "game/snapshot.hpp"
#include "game/view.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz {

Editor editor;

namespace {

constexpr int kAnimationSlot = 1;
constexpr int kAnimationPeriod = 8;

constexpr int32_t kF2 = 0x71;
constexpr int32_t kF3 = 0x72;
constexpr int32_t kF4 = 0x73;
constexpr int32_t kF5 = 0x74;
constexpr int32_t kF6 = 0x75;
constexpr int32_t kF7 = 0x76;
constexpr int32_t kF8 = 0x77;
constexpr int32_t kF9 = 0x78;
constexpr int32_t kF10 = 0x79;

enum class Leave { kStay, kExit, kTestPlay, kWatch };
Leave g_leave = Leave::kStay;

void SetUpEditor() {
  // LoadWorkingCave below frees this set and loads the tiles again in the cave's own scheme.
  LoadTileset(editor.scheme);
  editor.pointer = LoadPackImage("mousepointer.tga", kNoScheme);
  LoadWorkingCave(editor.edited_cave);
  static constexpr const char* kIconNames[] = {
      "icon-enemydirup.tga", "icon-enemydirright.tga", "icon-enemydirdown.tga",
      "icon-enemydirleft.tga"};
  for (int d = 1; d <= 4; ++d)
    editor.icons[d] = LoadPackImage(kIconNames[d - 1], kNoScheme);
  editor.cell_frame = LoadPackImage("blockframe.tga", kNoScheme);
  editor.cursor_x = editor.cursor_y = kNoCell;
  editor.stroke = 0;
  SetSoftTimer(kAnimationSlot, kAnimationPeriod, &AnimationTick);
  EnableSoftTimer(kAnimationSlot, true);
}

// Storing comes first, so the edits are in the episode both after Esc and for a test play. Slot 0
// of the icons is not loaded by SetUpEditor, hence the null check.
void LeaveEditor() {
  StoreWorkingCave(editor.edited_cave);
  FreeSoftTimer(kAnimationSlot);
  FreeTileset();
  FreeImage(editor.pointer);
  FreeImage(editor.cell_frame);
  for (MemoryImage*& icon : editor.icons)
    if (icon != nullptr) FreeImage(icon);
}

// What the editor's animations run on: the view's counters and the hero's
// idle mode (with the direction and facing a running hero reads). The game
// drives the same ones, so a test play would leave the editor's exits,
// diamonds and hero at whatever moment the game ended, a hero running on.
struct EditorAnimation {
  std::array<int32_t, kAnimationFieldCount> counters{};
  int32_t hero_mode = 0;
  int32_t direction = 0;
  int32_t facing = 0;
};

// A counter added to the view stops the build here until it is listed.
static_assert(kAnimationFieldCount == 11);
std::array<std::atomic<int32_t>*, kAnimationFieldCount>
AnimationCounterFields() {
  return {&anim.anim_tick,    &anim.hero_frame,    &anim.run_frame,
          &anim.exit_frame,   &anim.diamond_frame, &anim.magic_frame,
          &anim.amoeba_frame, &anim.square_frame,  &anim.butterfly_frame,
          &anim.cover_frame,  &anim.bonus_frame};
}

EditorAnimation TakeAnimation() {
  EditorAnimation a;
  const auto fields = AnimationCounterFields();
  for (size_t i = 0; i < fields.size(); ++i) a.counters[i] = fields[i]->load();
  a.hero_mode = session.hero_mode;
  a.direction = session.direction;
  a.facing = session.facing;
  return a;
}

void PutAnimation(const EditorAnimation& a) {
  const auto fields = AnimationCounterFields();
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->store(a.counters[i]);
  session.hero_mode = a.hero_mode;
  session.direction = a.direction;
  session.facing = a.facing;
}

void TestPlay(const EditorAnimation& before) {
  editor.screen = EditorScreen::kTestPlay;
  session.cave_number = editor.edited_cave;
  // A test counts for nothing: the title goes on showing the score of the
  // last real game.
  const int32_t score = session.score;
  // The game builds its cave from the episode in the very planes the
  // editor works in, and never changes the episode: afterwards the cave is
  // loaded again as it was before the test, and its animations go on from
  // where they were (the editor's timer is not running yet).
  PlayCaves(editor.edited_cave, true);
  session.score = score;
  PutAnimation(before);
  SetUpEditor();
}

// F9: the route the last proof found, played as F9 plays a recording on
// the main screen; the editor comes back as a test play leaves it.
void WatchRoute(const EditorAnimation& before) {
  Recording route;
  if (ProvenRoute(editor.edited_cave, &route)) {
    editor.screen = EditorScreen::kTestPlay;
    const int32_t score = session.score;
    PlayRecording(route, true);
    session.score = score;
  }
  PutAnimation(before);
  SetUpEditor();
}

// Jumps to the opposite end instead of taking a remainder, which suits callers that step by one:
// in 1..20, 21 gives 1 and 0 gives 20.
int Wrap(int value, int first, int last) {
  if (value > last) return first;
  if (value < first) return last;
  return value;
}

void StepTileList(int step) {
  const auto* begin = kEditorTileList.data();
  const auto* end = kEditorTileList.data() + kEditorTileList.size();
  const auto* at = std::find(begin, end, editor.ink_tile);
  if (at == end) return;
  const int n = static_cast<int>(kEditorTileList.size());
  const int i = Wrap(static_cast<int>(at - begin) + step, 0, n - 1);
  editor.ink_tile = kEditorTileList[i];
}

// "-" and "=" pick the square and the butterfly; pressed again they step
// through the directions the enemy sets off in.
void PickEnemy(TileCode enemy) {
  if (editor.ink_tile == enemy) {
    editor.ink_direction =
        editor.ink_direction >= 4 ? 0 : editor.ink_direction + 1;
  } else {
    editor.ink_tile = enemy;
    editor.ink_direction = 0;
  }
}

void StepCave(bool back) {
  // Stored under the old number before that changes; otherwise these cells would land in the next
  // cave's record.
  StoreWorkingCave(editor.edited_cave);
  editor.edited_cave =
      Wrap(editor.edited_cave + (back ? -1 : 1), 1, kCaveCount);
  LoadWorkingCave(editor.edited_cave);
}

void RunDialog(EditorScreen screen, void (*dialog)()) {
  editor.screen = screen;
  dialog();
  editor.screen = EditorScreen::kEditing;
}

// The ink square grows right and down from (x, y), and cells outside the cave are skipped. With
// both buttons down the second assignment wins and the cell becomes empty.
void Paint(int x, int y, int32_t buttons) {
  const TileCode ink = InkCode(editor.ink_tile, editor.ink_direction);
  std::lock_guard<std::mutex> lock(CaveLock());
  for (int dx = 0; dx < editor.ink_size; ++dx) {
    for (int dy = 0; dy < editor.ink_size; ++dy) {
      const int cx = x + dx;
      const int cy = y + dy;
      if (cx < 1 || cx > grid.width || cy < 1 || cy > grid.height) continue;
      if (buttons & 1) grid.Tile(cx, cy) = ink;
      if (buttons & 2) grid.Tile(cx, cy) = tile::kEmpty;
    }
  }
}

}  // namespace

void LoadWorkingCave(int cave) {
  const CaveRecord& record = episode.Cave(cave);
  editor.view_column = 1;
  editor.view_row = 1;
  {
    // The grid is the game's too: a handler of the game just ended may
    // still read it (the scroll reads the size), so it changes under the lock.
    std::lock_guard<std::mutex> lock(CaveLock());
    // Records from files are not range-checked; the planes bound the cave.
    grid.width = std::clamp<int32_t>(record.width, 0, kMaxWidth);
    grid.height = std::clamp<int32_t>(record.height, 0, kMaxHeight);
    grid.tiles = record.map;
  }
  editor.scheme = record.color_scheme;
  FreeTileset();
  LoadTileset(editor.scheme);
}

// Writes only size, map and scheme; the dialogs put the other numbers into the record themselves.
// It takes CaveLock, so the caller must not hold it. The clearing matters after a cave was made
// smaller, when old cells still lie in the plane. A width of 100 from a file, clamped on loading,
// is stored back as 64.
void StoreWorkingCave(int cave) {
  std::lock_guard<std::mutex> lock(CaveLock());
  for (int x = 1; x <= kMaxWidth; ++x)
    for (int y = 1; y <= kMaxHeight; ++y)
      if (x > grid.width || y > grid.height) grid.Tile(x, y) = tile::kMapEmpty;
  CaveRecord& record = episode.Cave(cave);
  record.width = grid.width;
  record.height = grid.height;
  record.map = grid.tiles;
  record.color_scheme = editor.scheme;
}

// Square with direction 2 becomes 241 and butterfly with 4 becomes 247; EditorLook takes these
// apart again. Direction 0 keeps the plain code.
TileCode InkCode(TileCode ink, int32_t direction) {
  if (direction >= 1 && direction <= 4) {
    if (ink == tile::kSquare)
      return static_cast<TileCode>(tile::kSquareUp + direction - 1);
    if (ink == tile::kButterfly)
      return static_cast<TileCode>(tile::kButterflyUp + direction - 1);
  }
  return ink;
}

void HandleEditorKey(int32_t key) {
  const bool shift = ShiftDown();
  switch (key) {
    case vk::kEscape:
      // While a proof runs, Esc stops it rather than the editor.
      if (ProofRunning())
        StopProof();
      else
        g_leave = Leave::kExit;
      break;
    case kF10:
      StoreWorkingCave(editor.edited_cave);
      StartProof(editor.edited_cave);
      break;
    case kF9: {
      Recording route;
      if (ProvenRoute(editor.edited_cave, &route)) g_leave = Leave::kWatch;
      break;
    }
    case kF8:
      g_leave = Leave::kTestPlay;
      break;
    case vk::kF1:
      RunDialog(EditorScreen::kHelp, &RunEditorHelp);
      break;
    case kF2:
      RunDialog(EditorScreen::kProperties, &RunPropertiesDialog);
      break;
    case kF3:
      RunDialog(EditorScreen::kNewCave, &RunNewCaveDialog);
      break;
    case kF4:
      RunDialog(EditorScreen::kFiles, &RunFileManager);
      break;
    case kF5:
      StepCave(shift);
      break;
    case kF6:
      RunDialog(EditorScreen::kScheme, &RunSchemeEditor);
      break;
    case kF7:
      editor.ink_size =
          Wrap(editor.ink_size + (shift ? -1 : 1), 1, kMaxInkSize);
      break;
    case vk::kLeft:
      if (editor.view_column > 1) editor.view_column -= 1;
      break;
    case vk::kUp:
      if (editor.view_row > 1) editor.view_row -= 1;
      break;
    case vk::kRight:
      if (grid.width - (kViewColumns - 1) > editor.view_column)
        editor.view_column += 1;
      break;
    case vk::kDown:
      if (grid.height - (kViewRows - 1) > editor.view_row) editor.view_row += 1;
      break;
    case '0':
      editor.ink_tile = tile::kSlime;
      break;
    case kCharEntry + '`':
      editor.ink_tile = tile::kBlock;
      break;
    case kCharEntry + ' ':
      editor.ink_tile = tile::kEmpty;
      break;
    case kCharEntry + ',':
      StepTileList(-1);
      break;
    case kCharEntry + '.':
      StepTileList(+1);
      break;
    case kCharEntry + '-':
      PickEnemy(tile::kSquare);
      break;
    case kCharEntry + '=':
      PickEnemy(tile::kButterfly);
      break;
    default:
      if (key >= '1' && key <= '9') {
        // The top row of the keyboard, in the order of the tile list.
        static constexpr TileCode kDigitTiles[] = {
            tile::kSand,      tile::kWall,          tile::kRock,
            tile::kDiamond,   tile::kHero,          tile::kExit,
            tile::kMagicWall, tile::kExpandingWall, tile::kAmoeba};
        editor.ink_tile = kDigitTiles[key - '1'];
      }
      break;
  }
  if (editor.ink_tile != tile::kSquare && editor.ink_tile != tile::kButterfly)
    editor.ink_direction = 0;
}

void HandleEditorMouse() {
  int cx = kNoCell;
  int cy = kNoCell;
  if (MouseY() >= kPanelHeight) {
    // With the view starting at column 5, a pointer at x 35 gives 35 / 16 + 5 = 7. The cell may
    // lie beyond a small cave; Paint skips it there.
    cx = MouseX() / 16 + editor.view_column;
    cy = (MouseY() - kPanelHeight) / 16 + editor.view_row;
  }
  const int32_t buttons =
      (LeftButtonDown() ? 1 : 0) | (RightButtonDown() ? 2 : 0);
  if (cx != kNoCell && buttons != 0) {
    // A pass sees the pointer where it is now; a quick stroke has crossed
    // the cells between, and the player expects them painted too.
    int x = cx;
    int y = cy;
    if (editor.stroke != 0 && editor.cursor_x != kNoCell) {
      x = editor.cursor_x;
      y = editor.cursor_y;
    }
    const int sx = cx > x ? 1 : -1;
    const int sy = cy > y ? 1 : -1;
    const int ddx = std::abs(cx - x);
    const int ddy = -std::abs(cy - y);
    // An integer line walk: err tracks how far the cells stray from the straight line, and one
    // round may step in x, in y or in both. From (5, 5) to (8, 6) it starts at 3 - 1 = 2 and
    // paints (5, 5), (6, 5), (7, 6) and (8, 6).
    int err = ddx + ddy;
    for (;;) {
      Paint(x, y, buttons);
      if (x == cx && y == cy) break;
      const int e2 = 2 * err;
      if (e2 >= ddy) {
        err += ddy;
        x += sx;
      }
      if (e2 <= ddx) {
        err += ddx;
        y += sy;
      }
    }
  }
  // Over the panel the stroke ends even with the button held, so coming back starts afresh instead
  // of drawing a line across.
  editor.stroke = cx != kNoCell ? buttons : 0;
  editor.cursor_x = cx;
  editor.cursor_y = cy;
}

void RunCaveEditor() {
  editor.edited_cave = 1;
  editor.ink_tile = tile::kHero;
  editor.ink_direction = 0;
  editor.ink_size = 1;
  editor.scheme = MakeScheme(1, 11, 8);
  SetUpEditor();
  editor.screen = EditorScreen::kEditing;
  for (;;) {
    g_leave = Leave::kStay;
    while (g_leave == Leave::kStay) {
      PumpMessages();
      PollProof();
      TakeDroppedCave();
      // Painting comes before the drawing, so the frame shows the cells
      // under the pointer it shows.
      HandleEditorMouse();
      DrawEditorScreen();
      if (KeyAvailable()) HandleEditorKey(ReadKey());
    }
    LeaveEditor();
    if (g_leave == Leave::kExit) break;
    // Taken once the editor's timer has stopped, so nothing moves on after.
    if (g_leave == Leave::kWatch)
      WatchRoute(TakeAnimation());
    else
      TestPlay(TakeAnimation());
    editor.screen = EditorScreen::kEditing;
  }
  EndProofs();
  editor.screen = EditorScreen::kClosed;
}

}  // namespace qz
