// The new-cave (F3) and cave properties (F2) dialogs: ten numbered fields
// on the function keys, Shift stepping back, Enter applying, Esc leaving
// everything as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qz {

// The fields in the order of their keys F1..F10.
enum CaveField : int {
  kFieldWidth,
  kFieldHeight,
  kFieldTime,
  kFieldDiamondsNeeded,
  kFieldDiamondPoints,
  kFieldBonusPoints,
  kFieldAmoebaTime,
  kFieldSlimePermeability,
  kFieldMagicWallTime,
  kFieldFillPattern,  // the new-cave dialog only: a tile of the tile list
  kFieldCount,
};

struct FieldSpec {
  std::string_view label;
  int32_t first;
  int32_t last;
  bool wraps;      // else it stays at the end it reached
  int32_t digits;  // shown padded with "0"; 0 for the fill pattern's tile
};
extern const std::array<FieldSpec, kFieldCount> kCaveFields;

using CaveFields = std::array<int32_t, kFieldCount>;

// One press of a field's key; `back` while Shift is held.
void StepField(CaveFields* fields, int field, bool back);

// What the dialogs open with: for a new cave by its kind (cave or
// intermission), for the properties from the working cave and its record.
CaveFields NewCaveFields(int cave);
CaveFields PropertiesFields();

// Enter in each dialog, on the edited cave and the working cave.
void ApplyNewCave(const CaveFields& fields);
void ApplyProperties(const CaveFields& fields);

void RunNewCaveDialog();
void RunPropertiesDialog();

}  // namespace qz
