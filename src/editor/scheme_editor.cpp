/*
 * Lets the player try three palette colours while the loaded tileset itself is repainted to show
 * them. RunSchemeEditor splits the editor's scheme into the indices in scheme_editor.col, the left
 * and right keys change them, and Preview reloads the tiles and the frame from Tried after each
 * change. editor.scheme is written only on Enter, and both ways out end by reloading the tileset
 * from it.
 */
#include "editor/scheme_editor.hpp"

#include <string>

#include "base/text.hpp"
#include "editor/editor.hpp"
#include "platform/draw.hpp"
#include "platform/window.hpp"

namespace qz {

SchemeEditor scheme_editor;

namespace {

constexpr int kPaletteSize = static_cast<int>(SchemePalette.size());

ColourScheme Tried() {
  const auto& c = scheme_editor.col;
  return MakeScheme(c[0], c[1], c[2]);
}

// The tiles and the frame in the colours being tried.
void Preview() {
  FreeTileset();
  LoadTileset(Tried());
  FreeImage(scheme_editor.piece);
  scheme_editor.piece = LoadFramePiece(Tried());
}

void Draw() {
  BeginFrame();
  ClearEditorTexts();
  DrawEditorPage(scheme_editor.piece, {Heading(72, 24, "EDIT SCHEME")});
  for (int k = 1; k <= 3; ++k) {
    const bool selected = k == scheme_editor.row;
    const int32_t colour = selected ? rgb::kYellow : rgb::kWhite;
    const int32_t y = 56 + 16 * k;
    const std::string n = IntToText(k);
    EditorText(40, y, selected ? ">COL" + n + "<" : " COL" + n + " ", colour);
    for (int j = 0; j < kPaletteSize; ++j)
      FillRect(144 + 8 * j, y, 151 + 8 * j, y + 7,
               ColourFromRGB(static_cast<int32_t>(SchemePalette[j])));
    const int32_t v = scheme_editor.col[k - 1];
    // The marks sit 8 above and 8 below the swatches. Rows are 16 apart, so the "$" of row 1 and
    // the "#" of row 2 share y 80.
    EditorText(140 + 8 * v, y - 8, "#", colour);
    EditorText(140 + 8 * v, y + 8, "$", colour);
  }
  static constexpr int kSamples[][2] = {{74, 56},  {5, 80},   {4, 104},
                                        {3, 128},  {23, 152}, {6, 176},
                                        {45, 200}, {41, 224}, {53, 248}};
  for (const auto& s : kSamples) DrawEditorTile(s[1], 128, s[0]);
  EditorText(48, 176, "use_arrow_keys_to_set_colors", rgb::kGrey);
  EditorText(48, 192, "ESC-exit ENTER-ok", rgb::kGrey);
  EndFrame();
}

// Meant for steps of one: with last at 15, 16 gives 0 and -1 gives 15.
int Wrap(int v, int last) { return v > last ? 0 : v < 0 ? last : v; }

}  // namespace

std::array<int32_t, 3> SchemeIndices(ColourScheme scheme) {
  // The tiles take an index above 15 modulo 16; the rows show what the
  // tiles show.
  auto index = [](ColourScheme s, int shift) {
    // Masking first keeps the value at 0 to 255, so the remainder cannot be negative; 0x12 is 18
    // and becomes 2.
    return ((s >> shift) & 0xFF) % kPaletteSize;
  };
  return {index(scheme, 16), index(scheme, 8), index(scheme, 0)};
}

void RunSchemeEditor() {
  scheme_editor.col = SchemeIndices(editor.scheme);
  scheme_editor.row = 1;
  scheme_editor.piece = LoadFramePiece(Tried());
  // A scheme from a file may hold indices beyond the palette (or be the
  // one that leaves the pictures as painted); unchanged, it stays so.
  const auto opened = scheme_editor.col;
  for (;;) {
    PumpMessages();
    Draw();
    if (!KeyAvailable()) continue;
    const int32_t key = ReadKey();
    if (key == vk::kReturn) {
      // The indices are compared, so a colour changed and then changed back counts as unchanged.
      // Building the scheme anew without need would turn a stored index of 18 into 2 for good.
      if (scheme_editor.col != opened) editor.scheme = Tried();
      break;
    }
    if (key == vk::kEscape) break;
    int32_t& v = scheme_editor.col[scheme_editor.row - 1];
    switch (key) {
      case vk::kUp:
        scheme_editor.row = scheme_editor.row == 1 ? 3 : scheme_editor.row - 1;
        break;
      case vk::kDown:
        scheme_editor.row = scheme_editor.row == 3 ? 1 : scheme_editor.row + 1;
        break;
      case vk::kLeft:
        v = Wrap(v - 1, kPaletteSize - 1);
        Preview();
        break;
      case vk::kRight:
        v = Wrap(v + 1, kPaletteSize - 1);
        Preview();
        break;
      default:
        break;
    }
  }
  // After Esc this undoes the preview, and after Enter it loads the scheme just kept.
  FreeTileset();
  LoadTileset(editor.scheme);
  FreeImage(scheme_editor.piece);
}

}  // namespace qz
