// The editor's screen: the view of the working cave, the cell cursor, the
// panel and the pointer; and the page frame its dialogs share.
#include <string>

#include "base/text.hpp"
#include "editor/editor.hpp"
#include "editor/prover.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/draw.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

// Borrowed from the caller of KeepEditorTexts, who must keep the vector alive while it is set;
// null turns logging off.
std::vector<DrawnText>* g_text_log = nullptr;

void Log(int32_t x, int32_t y, std::string_view text, int32_t rgb) {
  if (g_text_log != nullptr)
    g_text_log->push_back({x, y, std::string(text), rgb});
}

// Draws all 20 by 12 places even when the cave is smaller, with empty beyond its edge, so nothing
// from an earlier frame stays there.
void DrawView() {
  for (int c = 0; c < kViewColumns; ++c) {
    for (int r = 0; r < kViewRows; ++r) {
      const int x = editor.view_column + c;
      const int y = editor.view_row + r;
      const bool inside = x <= grid.width && y <= grid.height;
      DrawEditorTile(16 * c, kPanelHeight + 16 * r,
                     inside ? grid.Tile(x, y) : tile::kEmpty);
    }
  }
}

// Marks the cells the ink covers, relative to the view: cursor column 7 with the view at 5 gives c
// = 2, drawn at x 32. Cells past the view's edge are skipped one by one, so a large ink still
// shows the part in view.
void DrawCellCursor() {
  if (editor.cursor_x == kNoCell) return;
  for (int dx = 0; dx < editor.ink_size; ++dx) {
    for (int dy = 0; dy < editor.ink_size; ++dy) {
      const int c = editor.cursor_x - editor.view_column + dx;
      const int r = editor.cursor_y - editor.view_row + dy;
      if (c < 0 || c >= kViewColumns || r < 0 || r >= kViewRows) continue;
      PutImageTransparent(16 * c, kPanelHeight + 16 * r, editor.cell_frame);
    }
  }
}

void DrawPanel() {
  FillRect(0, 0, kScreenWidth - 1, kPanelHeight - 1,
           ColourFromRGB(rgb::kBlack));
  EditorText(0, 4, "TILE:", rgb::kWhite);
  DrawEditorTile(80, 0, InkCode(editor.ink_tile, editor.ink_direction));
  EditorText(0, 24, "F1-help", rgb::kWhite);
  EditorText(0, 32, "F2-properties", rgb::kWhite);
  EditorText(0, 40, "F3-new_cave", rgb::kWhite);
  EditorText(160, 0, "F4-file_manager", rgb::kWhite);
  EditorText(160, 8, "F5-cave", rgb::kWhite);
  EditorText(288, 8, CaveName(editor.edited_cave), rgb::kYellow);
  EditorText(160, 16, "F6-color_scheme", rgb::kWhite);
  EditorText(160, 24, "F7-ink_size", rgb::kWhite);
  EditorText(288, 24, IntToText(editor.ink_size), rgb::kYellow);
  EditorText(160, 32, "F8-test_cave", rgb::kWhite);
  EditorText(160, 40, "ESC-EXIT", rgb::kYellow);
  EditorText(0, 16, "F10-prove", rgb::kWhite);
  // A proof's progress, then its result, stand where F1 to F3 are listed
  // (the help page lists those too).
  const std::vector<std::string> proof = ProofPanelLines(editor.edited_cave);
  if (!proof.empty()) {
    FillRect(0, 24, kScreenWidth / 2 - 1, kPanelHeight - 1,
             ColourFromRGB(rgb::kBlack));
    for (size_t i = 0; i < proof.size() && i < 3; ++i)
      EditorText(0, 24 + 8 * static_cast<int32_t>(i), proof[i], rgb::kYellow);
  }
}

}  // namespace

// Works in two steps: a code with a preset heading is split into icon and plain enemy, so 242
// gives icon 3 and square; then animated tiles get their current picture. Most offsets lie one
// below the tile's code, so hero frame 1 is 5 + 1 = kHero.
TileLook EditorLook(int code) {
  TileLook look;
  look.image = code;
  if (code >= tile::kSquareUp && code < tile::kSquareUp + 4) {
    look.icon = code - tile::kSquareUp + 1;
    code = tile::kSquare;
  } else if (code >= tile::kButterflyUp && code < tile::kButterflyUp + 4) {
    look.icon = code - tile::kButterflyUp + 1;
    code = tile::kButterfly;
  }
  switch (code) {
    case tile::kExit:
      look.image = anim.exit_frame;
      break;
    case tile::kHero:
      look.image = 5 + anim.hero_frame;
      break;
    case tile::kDiamond:
      look.image = 22 + anim.diamond_frame;
      break;
    case tile::kMagicWall:
      look.image = 36 + anim.magic_frame;
      break;
    case tile::kAmoeba:
      look.image = 44 + anim.amoeba_frame;
      break;
    case tile::kSlime:
      look.image = 48 + anim.amoeba_frame;
      break;
    case tile::kSquare:
      look.image = 40 + anim.square_frame;
      break;
    case tile::kButterfly: {
      const int32_t f = anim.butterfly_frame;
      // Frames above 4 fall back to 53, because 52 + 5 would be 57, the first diamond explosion
      // picture.
      look.image = f > 4 ? tile::kButterfly : 52 + f;
      break;
    }
    case tile::kExpandingWall:
      look.image = tile::kExpandingWallIcon;
      break;
    default:
      break;
  }
  // A byte from a file that names no picture is shown as the empty space
  // the game would make of it, rather than as anything it is not.
  if (look.image < 1 || look.image > kTileCount) look.image = tile::kEmpty;
  return look;
}

// The icon goes on after the tile, which would otherwise cover it. Without a picture the 16 by 16
// place is filled black, so nothing old shows through.
void DrawEditorTile(int32_t x, int32_t y, int code) {
  const TileLook look = EditorLook(code);
  if (PutImage(x, y, TileImage(look.image)) == draw_code::kNoImage)
    FillRect(x, y, x + 15, y + 15, ColourFromRGB(rgb::kBlack));
  if (look.icon != 0) PutImageTransparent(x, y, editor.icons[look.icon]);
}

void DrawEditorScreen() {
  // Between refreshes nobody would see the screen.
  if (!BeginFrame()) return;
  // Cleared only once a frame has begun, so a skipped pass leaves the last frame's texts in the
  // log.
  ClearEditorTexts();
  DrawView();
  DrawCellCursor();
  DrawPanel();
  // Drawn last, so the pointer lies over view and panel alike.
  PutImageTransparent(MouseX(), MouseY(), editor.pointer);
  EndFrame();
}

void EditorText(int32_t x, int32_t y, std::string_view text, int32_t rgb) {
  DrawBigText(x, y, text, rgb);
  Log(x, y, text, rgb);
}

void KeepEditorTexts(std::vector<DrawnText>* log) { g_text_log = log; }
void ClearEditorTexts() {
  if (g_text_log != nullptr) g_text_log->clear();
}

void DrawEditorPage(const MemoryImage* piece,
                    std::initializer_list<PageHeading> headings) {
  DrawPageFrame(TileImage(tile::kBlock), -anim.cover_frame, piece, kPanelHeight,
                headings);
  // The headings do not pass through EditorText, so they are logged here, each as two entries:
  // black shadow, then yellow text.
  for (const PageHeading& h : headings) {
    Log(h.shadow_x, h.shadow_y, h.text, rgb::kBlack);
    Log(h.x, h.y, h.text, rgb::kYellow);
  }
}

// The caller frees the image, as RunFields does.
MemoryImage* LoadFramePiece(ColourScheme scheme) {
  return LoadPackImage("helpframe.tga", scheme);
}

}  // namespace qz
