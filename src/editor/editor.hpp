// The cave editor: edits the caves of the episode in memory with keyboard
// and mouse, one cave at a time, in the running cave's planes (the working
// cave). Files are only touched through its file manager.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/tiles.hpp"
#include "platform/display.hpp"
#include "resources/images.hpp"
#include "ui/page_frame.hpp"

namespace qz {

// Which of the editor's loops is running, for whoever watches from outside
// (tests, the screenshot tool); the loops themselves never read it.
enum class EditorScreen : uint8_t {
  kClosed,
  kEditing,
  kHelp,
  kProperties,
  kNewCave,
  kFiles,
  kScheme,
  kTestPlay,
};

inline constexpr int kViewColumns = 20;
inline constexpr int kViewRows = 12;
inline constexpr int kPanelHeight = 48;
inline constexpr int kMaxInkSize = 5;
// No cell is under the pointer while it is over the panel.
inline constexpr int kNoCell = -10;

struct Editor {
  EditorScreen screen = EditorScreen::kClosed;
  int32_t edited_cave = 1;
  TileCode ink_tile = tile::kHero;
  int32_t ink_direction = 0;  // 1..4 only for squares and butterflies
  int32_t ink_size = 1;
  ColourScheme scheme = MakeScheme(1, 11, 8);
  int32_t view_column = 1;  // the cell in the view's top-left corner
  int32_t view_row = 1;
  // The cell under the pointer as the last pass found it.
  int32_t cursor_x = kNoCell;
  int32_t cursor_y = kNoCell;
  // The button painting in the last pass (0 none, 1 left, 2 right), so a
  // quick stroke fills the cells between two passes.
  int32_t stroke = 0;

  MemoryImage* pointer = nullptr;
  MemoryImage* cell_frame = nullptr;
  std::array<MemoryImage*, 5> icons{};  // by direction 1..4
};
extern Editor editor;

// Runs the editor until the player leaves it with Esc.
void RunCaveEditor();

// The fourteen tiles the fill pattern and the comma and dot keys step
// through: block, sand, wall, rock, diamond, hero, exit, magic wall,
// expanding wall, amoeba, slime, square, butterfly, empty.
inline constexpr std::array<TileCode, 14> kEditorTileList = {
    tile::kBlock,         tile::kSand,   tile::kWall,  tile::kRock,
    tile::kDiamond,       tile::kHero,   tile::kExit,  tile::kMagicWall,
    tile::kExpandingWall, tile::kAmoeba, tile::kSlime, tile::kSquare,
    tile::kButterfly,     tile::kEmpty};

// The working cave from or into a cave of the episode. Loading puts the
// view at the top-left and reloads the tiles in the cave's own scheme;
// storing clears every cell outside the cave's size first.
void LoadWorkingCave(int cave);
void StoreWorkingCave(int cave);

// What the editor shows for a tile code: the picture (animated) and the
// direction icon over it (0 none). A code without a picture shows empty.
struct TileLook {
  int image = tile::kEmpty;
  int icon = 0;
};
TileLook EditorLook(int code);
// The stored code for painting with `tile` and `direction`.
TileCode InkCode(TileCode tile, int32_t direction);

// One pass's handling of a key and of the mouse; the loop calls them, and
// tests of the key table too.
void HandleEditorKey(int32_t key);
void HandleEditorMouse();

// The editor's screen between BeginFrame and EndFrame.
void DrawEditorScreen();
// A tile at a screen position with its direction icon.
void DrawEditorTile(int32_t x, int32_t y, int code);

// Texts the editor and its dialogs draw, with a log tests can read; the
// log is cleared at the start of each frame.
void EditorText(int32_t x, int32_t y, std::string_view text, int32_t rgb);
void KeepEditorTexts(std::vector<DrawnText>* log);
void ClearEditorTexts();

// The frame of the dialogs' pages: the block tile scrolling behind, the
// frame piece, the inner box from 48 down, and the headings.
void DrawEditorPage(const MemoryImage* piece,
                    std::initializer_list<PageHeading> headings);
// The frame piece in the editor's scheme (or another being tried).
MemoryImage* LoadFramePiece(ColourScheme scheme);

}  // namespace qz
