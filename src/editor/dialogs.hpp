// The new-cave (F3) and cave properties (F2) dialogs: ten numbered fields
// on the function keys, Shift stepping back, Enter applying, Esc leaving
// everything as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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
// The dialogs' line saying the numbers can be typed and stepped by ten.
inline constexpr char kTypeHint[] = "or_type_0-9,pgup/pgdn";

using CaveFields = std::array<int32_t, kFieldCount>;

// One press of a field's key; `back` while Shift is held.
void StepField(CaveFields* fields, int field, bool back);
// Page Up / Page Down: ten steps at once, stopping at the end of the range;
// a field that wraps goes round only from the end itself.
void StepFieldByTen(CaveFields* fields, int field, bool back);

// Which field the digits, Page Up and Page Down, and Up and Down act on,
// and the number being typed into it.
struct FieldEntry {
  int field = kFieldWidth;
  bool typing = false;
  std::string typed;  // the digits so far, at most the field's digit count
};

enum class FieldKeyResult { kNone, kApply, kLeave };
// One key in a dialog with `field_keys` fields (F1 onwards): a function key
// takes its field and steps it; Up and Down move between the fields;
// digits type a number into the field taken (Backspace corrects); Enter
// puts the number typed into the field, within its range, and applies the
// dialog when nothing is being typed; Esc drops the number typed, and
// leaves the dialog when nothing is.
FieldKeyResult FieldKey(CaveFields* fields, FieldEntry* entry, int field_keys,
                        int32_t key, bool shift);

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
