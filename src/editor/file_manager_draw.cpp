// The file manager's page in each of its modes.
#include <string>

#include "editor/editor.hpp"
#include "editor/file_manager.hpp"
#include "game/view.hpp"
#include "platform/draw.hpp"
#include "resources/listings.hpp"

namespace qz {
namespace {

void DrawList(const FileList& list, bool internal_in_yellow) {
  for (int r = 1; r <= kFileRows; ++r) {
    const int e = file_manager.top + r - 1;
    // Rows past the end of a short list stay blank. With top at 3, row 1 shows entry 3 at y 96.
    if (e < 1 || e > list.count()) continue;
    const ListEntry& entry = list[e];
    const bool at_cursor = e == file_manager.cursor;
    const bool yellow = internal_in_yellow && entry.internal != 0;
    // Brightness marks the cursor and hue marks an internal entry: yellow or white at the cursor,
    // olive or grey elsewhere.
    const int32_t colour = at_cursor ? (yellow ? rgb::kYellow : rgb::kWhite)
                                     : (yellow ? rgb::kOlive : rgb::kGrey);
    // The blanks take the place of the marks, so a name does not shift when the cursor reaches it.
    const std::string text = at_cursor ? ">" + entry.display_name + "<"
                                       : " " + entry.display_name + " ";
    EditorText(80, 88 + 8 * r, text, colour);
  }
}

void DrawTypedName() {
  // While the question is out the name holds still: no cursor.
  const bool cursor_on = !file_manager.asking && anim.anim_tick % 64 < 32;
  EditorText(96, 104, file_manager.name + (cursor_on ? "%" : ""), rgb::kWhite);
  if (!file_manager.asking) return;
  EditorText(40, 136, kFileExists, rgb::kWhite);
  EditorText(40, 152, kReplaceQuestion, rgb::kYellow);
}

void DrawMenu() {
  EditorText(48, 64, "  SELECT ONE", rgb::kGrey);
  EditorText(64, 96, "F1-save_cave", rgb::kWhite);
  EditorText(64, 112, "F2-load_cave", rgb::kWhite);
  EditorText(64, 128, "F3-save_intermission", rgb::kWhite);
  EditorText(64, 144, "F4-load_intermission", rgb::kWhite);
  EditorText(64, 160, "F5-load_quarveloid_map", rgb::kWhite);
  EditorText(40, 192, file_manager.message, rgb::kGrey);
}

void DrawEmpty(std::string_view first, std::string_view second) {
  EditorText(40, 96, first, rgb::kRed);
  if (!second.empty()) EditorText(40, 104, second, rgb::kRed);
}

}  // namespace

void DrawFileManager() {
  BeginFrame();
  ClearEditorTexts();
  DrawEditorPage(file_manager.piece, {Heading(64, 24, "FILE MANAGER")});
  // 34 pieces side by side, from x 24 to 288, make a bar between the heading at y 64 and the list,
  // whose first row is at y 96.
  for (int i = 0; i <= 33; ++i) PutImage(24 + 8 * i, 80, file_manager.piece);
  // Both cave modes show this name, since they save or load just the cave now being edited, not
  // one chosen on this page.
  const std::string_view cave = CaveName(editor.edited_cave);
  switch (file_manager.mode) {
    case fm_mode::kMenu:
      DrawMenu();
      break;
    case fm_mode::kSaveCave:
      EditorText(40, 64, "  SAVE CAVE:", rgb::kGrey);
      EditorText(232, 64, cave, rgb::kYellow);
      DrawTypedName();
      break;
    case fm_mode::kLoadCave:
      EditorText(40, 64, "  LOAD CAVE:", rgb::kGrey);
      EditorText(232, 64, cave, rgb::kYellow);
      if (listings.cave_files.count() == 0) {
        DrawEmpty(" NO CAVE FILES ", "");
      } else {
        DrawList(listings.cave_files, false);
      }
      break;
    case fm_mode::kSaveEpisode:
      EditorText(40, 64, "   save intermission", rgb::kGrey);
      DrawTypedName();
      break;
    case fm_mode::kLoadEpisode:
      EditorText(40, 64, "   load intermission", rgb::kGrey);
      if (listings.episodes.count() == 0) {
        DrawEmpty("  NO EPISODE", "     FILES");
      } else {
        // Only this list marks internal entries, the yellow ones the help page speaks of.
        DrawList(listings.episodes, true);
      }
      break;
    default:
      EditorText(40, 64, "     import map", rgb::kGrey);
      if (listings.maps.count() == 0) {
        DrawEmpty("   NO IMPORT", "     FILES");
      } else {
        DrawList(listings.maps, false);
      }
      break;
  }
  EndFrame();
}

}  // namespace qz
