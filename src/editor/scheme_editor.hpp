// "EDIT SCHEME" (F6): the three palette colours the tiles are painted in,
// with the tiles and the frame changing while the player chooses.
#pragma once

#include <array>
#include <cstdint>

#include "resources/images.hpp"

namespace qz {

struct SchemeEditor {
  std::array<int32_t, 3> col{};  // COL1..COL3, palette indices 0..15
  int32_t row = 1;               // the selected one, 1..3
  MemoryImage* piece = nullptr;  // the frame piece in the scheme tried
};
extern SchemeEditor scheme_editor;

// The three indices of a scheme, each brought into the palette's 0..15.
std::array<int32_t, 3> SchemeIndices(ColourScheme scheme);

// Enter keeps the colours chosen as the editor's scheme; Esc brings the
// old ones back.
void RunSchemeEditor();

}  // namespace qz
