#include "editor/dialogs.hpp"

#include <algorithm>
#include <string>

#include "base/text.hpp"
#include "base/tiles.hpp"
#include "editor/editor.hpp"
#include "game/session.hpp"
#include "platform/draw.hpp"
#include "platform/window.hpp"

namespace qz {

// Indexed by CaveField, so the rows must keep the enum's order. Width and height stop at their
// ends; the other fields wrap.
const std::array<FieldSpec, kFieldCount> kCaveFields = {{
    {"F1-width", 20, kMaxWidth, false, 3},
    {"F2-height", 14, kMaxHeight, false, 3},
    {"F3-time", 1, 999, true, 3},
    {"F4-diamonds_needed", 1, 99, true, 2},
    {"F5-diamond_points", 1, 99, true, 2},
    {"F6-bonus_points", 0, 99, true, 2},
    {"F7-amoeba_time", 0, 999, true, 3},
    {"F8-slime_permeability", 0, 99, true, 2},
    {"F9-magic_wall_time", 0, 999, true, 3},
    {"F10-fill_pattern", 1, static_cast<int32_t>(kEditorTileList.size()), true,
     0},
}};

namespace {

constexpr int32_t kSand = 2;  // fill pattern: entry 2 of the tile list

// Leaves out width and height: ApplyNewCave gets them into the record through StoreWorkingCave,
// ApplyProperties writes them itself. The scheme comes from the editor, as the form has no field
// for it.
void CopyNumbers(const CaveFields& f, CaveRecord* r) {
  r->time = f[kFieldTime];
  r->diamonds_needed = f[kFieldDiamondsNeeded];
  r->diamond_points = f[kFieldDiamondPoints];
  r->bonus_points = f[kFieldBonusPoints];
  r->amoeba_time = f[kFieldAmoebaTime];
  r->slime_permeability = f[kFieldSlimePermeability];
  r->magic_wall_time = f[kFieldMagicWallTime];
  r->color_scheme = editor.scheme;
}

constexpr int32_t kPageUp = 0x21;
constexpr int32_t kPageDown = 0x22;
// The keypad's digits come as codes of their own.
constexpr int32_t kPad0 = 0x60;

int32_t LabelColour(const FieldEntry& e, int field) {
  return e.field == field ? rgb::kYellow : rgb::kWhite;
}

// The field taken shows its label in yellow; a number being typed shows in
// white, to the right of its place, until Enter puts it in.
void DrawFields(const CaveFields& f, const FieldEntry& e, int count) {
  for (int k = 0; k < count; ++k) {
    const FieldSpec& field_def = kCaveFields[k];
    const int32_t y = 96 + 8 * k;
    EditorText(40, y, field_def.label, LabelColour(e, k));
    const int32_t x = field_def.digits == 3 ? 232 : 248;
    if (e.typing && e.field == k) {
      EditorText(x, y, PadLeft(e.typed, " ", field_def.digits), rgb::kWhite);
    } else {
      EditorText(x, y, PadLeft(IntToText(f[k]), "0", field_def.digits),
                 rgb::kYellow);
    }
  }
  EditorText(40, 184, kTypeHint, rgb::kGrey);
}

void DrawNewCave(const MemoryImage* piece, const CaveFields& f,
                 const FieldEntry& e) {
  BeginFrame();
  ClearEditorTexts();
  DrawEditorPage(piece, {Heading(96, 24, "NEW CAVE")});
  EditorText(40, 64, "set_the_sizes_of_the_new_cave", rgb::kGrey);
  EditorText(40, 72, "cave______will_be_erased_using", rgb::kGrey);
  EditorText(80, 72, CaveName(editor.edited_cave), rgb::kYellow);
  EditorText(40, 80, "these_settings.", rgb::kGrey);
  DrawFields(f, e, kFieldFillPattern);
  EditorText(40, 176, kCaveFields[kFieldFillPattern].label,
             LabelColour(e, kFieldFillPattern));
  DrawEditorTile(248, 172, kEditorTileList[f[kFieldFillPattern] - 1]);
  EditorText(40, 192, "ESC-exit ENTER-ok", rgb::kGrey);
  EndFrame();
}

void DrawProperties(const MemoryImage* piece, const CaveFields& f,
                    const FieldEntry& e) {
  BeginFrame();
  ClearEditorTexts();
  DrawEditorPage(piece,
                 {Heading(128, 16, "CAVE"), Heading(80, 32, "PROPERTIES")});
  EditorText(40, 64, "change_properties_of_cave", rgb::kGrey);
  EditorText(248, 64, CaveName(editor.edited_cave), rgb::kYellow);
  DrawFields(f, e, kFieldFillPattern);
  EditorText(40, 192, "ESC-exit ENTER-ok", rgb::kGrey);
  EndFrame();
}

// The loop both dialogs share; true when the player applied the values.
bool RunFields(CaveFields* fields, int field_keys,
               void (*draw)(const MemoryImage*, const CaveFields&,
                            const FieldEntry&)) {
  MemoryImage* piece = LoadFramePiece(editor.scheme);
  FieldEntry entry;
  FieldKeyResult result = FieldKeyResult::kNone;
  while (result == FieldKeyResult::kNone) {
    PumpMessages();
    draw(piece, *fields, entry);
    if (!KeyAvailable()) continue;
    result = FieldKey(fields, &entry, field_keys, ReadKey(), ShiftDown());
  }
  FreeImage(piece);
  return result == FieldKeyResult::kApply;
}

// A number typed goes into its field within the range, whichever end it
// passed.
void PutTyped(CaveFields* fields, FieldEntry* e) {
  if (e->typing && !e->typed.empty()) {
    const FieldSpec& def = kCaveFields[e->field];
    (*fields)[e->field] =
        std::clamp<int32_t>(std::stoi(e->typed), def.first, def.last);
  }
  e->typing = false;
  e->typed.clear();
}

}  // namespace

// Time 999 stepped forward gives 1, and 1 stepped back gives 999, while a width of 64 stays at 64.
// A width of 10 from a file becomes 20 on a step either way.
void StepField(CaveFields* fields, int field, bool back) {
  const FieldSpec& field_def = kCaveFields[field];
  int32_t& v = (*fields)[field];
  const int32_t next = back ? v - 1 : v + 1;
  if (field_def.wraps) {
    // A value from a file may lie outside the range; a step brings it in.
    v = next > field_def.last    ? field_def.first
        : next < field_def.first ? field_def.last
                                 : next;
  } else {
    v = std::clamp(next, field_def.first, field_def.last);
  }
}

void StepFieldByTen(CaveFields* fields, int field, bool back) {
  const FieldSpec& def = kCaveFields[field];
  int32_t& v = (*fields)[field];
  if (def.wraps && v == (back ? def.first : def.last)) {
    v = back ? def.last : def.first;
    return;
  }
  v = std::clamp(back ? v - 10 : v + 10, def.first, def.last);
}

FieldKeyResult FieldKey(CaveFields* fields, FieldEntry* e, int field_keys,
                        int32_t key, bool shift) {
  const FieldSpec& def = kCaveFields[e->field];
  // The fill pattern shows a tile, not a number: its key steps it only.
  const bool numeric = def.digits > 0;
  int digit = -1;
  if (key >= '0' && key <= '9') digit = key - '0';
  if (key >= kPad0 && key <= kPad0 + 9) digit = key - kPad0;
  if (digit >= 0) {
    if (!numeric) return FieldKeyResult::kNone;
    if (!e->typing) {
      e->typing = true;
      e->typed.clear();
    }
    if (static_cast<int>(e->typed.size()) < def.digits)
      e->typed += static_cast<char>('0' + digit);
    return FieldKeyResult::kNone;
  }
  switch (key) {
    case vk::kBack:
      if (e->typing && !e->typed.empty()) e->typed.pop_back();
      return FieldKeyResult::kNone;
    case vk::kReturn:
      if (e->typing) {
        PutTyped(fields, e);
        return FieldKeyResult::kNone;
      }
      return FieldKeyResult::kApply;
    case vk::kEscape:
      if (e->typing) {
        e->typing = false;
        e->typed.clear();
        return FieldKeyResult::kNone;
      }
      return FieldKeyResult::kLeave;
    case vk::kUp:
    case vk::kDown:
      PutTyped(fields, e);
      e->field =
          (e->field + (key == vk::kUp ? field_keys - 1 : 1)) % field_keys;
      return FieldKeyResult::kNone;
    case kPageUp:
    case kPageDown:
      PutTyped(fields, e);
      if (numeric) StepFieldByTen(fields, e->field, key == kPageDown);
      return FieldKeyResult::kNone;
    default:
      break;
  }
  if (key >= vk::kF1 && key < vk::kF1 + field_keys) {
    PutTyped(fields, e);
    e->field = key - vk::kF1;
    StepField(fields, e->field, shift);
  }
  return FieldKeyResult::kNone;
}

// Amoeba time, slime permeability and magic wall time are not set here and start at 0. An
// intermission opens at 20 by 14, the smallest size the form can step to.
CaveFields NewCaveFields(int cave) {
  const bool intermission = IsIntermission(cave);
  CaveFields f{};
  f[kFieldWidth] = intermission ? 20 : 40;
  f[kFieldHeight] = intermission ? 14 : 22;
  f[kFieldTime] = intermission ? 30 : 150;
  f[kFieldDiamondsNeeded] = 30;
  f[kFieldDiamondPoints] = 10;
  f[kFieldBonusPoints] = 10;
  f[kFieldFillPattern] = kSand;
  return f;
}

CaveFields PropertiesFields() {
  const CaveRecord& r = episode.Cave(editor.edited_cave);
  CaveFields f{};
  // The size is read from the grid, where LoadWorkingCave has clamped it to the planes; the record
  // may still hold the file's raw numbers.
  f[kFieldWidth] = grid.width;
  f[kFieldHeight] = grid.height;
  f[kFieldTime] = r.time;
  f[kFieldDiamondsNeeded] = r.diamonds_needed;
  f[kFieldDiamondPoints] = r.diamond_points;
  f[kFieldBonusPoints] = r.bonus_points;
  f[kFieldAmoebaTime] = r.amoeba_time;
  f[kFieldSlimePermeability] = r.slime_permeability;
  f[kFieldMagicWallTime] = r.magic_wall_time;
  f[kFieldFillPattern] = kSand;
  return f;
}

void ApplyNewCave(const CaveFields& f) {
  CopyNumbers(f, &episode.Cave(editor.edited_cave));
  const int w = f[kFieldWidth];
  const int h = f[kFieldHeight];
  editor.view_column = 1;
  editor.view_row = 1;
  const TileCode fill = kEditorTileList[f[kFieldFillPattern] - 1];
  {
    // The game's handlers read the grid under this lock.
    std::lock_guard<std::mutex> lock(CaveLock());
    grid.width = w;
    grid.height = h;
    grid.tiles.fill(tile::kMapEmpty);
    for (int x = 1; x <= w; ++x)
      for (int y = 1; y <= h; ++y)
        grid.Tile(x, y) =
            x == 1 || x == w || y == 1 || y == h ? tile::kBlock : fill;
  }
  // Called after the lock's scope has closed: StoreWorkingCave takes the same std::mutex, which
  // one thread cannot take twice.
  StoreWorkingCave(editor.edited_cave);
}

void ApplyProperties(const CaveFields& f) {
  CaveRecord& r = episode.Cave(editor.edited_cave);
  CopyNumbers(f, &r);
  const int w = f[kFieldWidth];
  const int h = f[kFieldHeight];
  r.width = w;
  r.height = h;
  {
    std::lock_guard<std::mutex> lock(CaveLock());
    // What the cave gains is walled in with block; what it had, its old
    // border included, stays as it was.
    for (int x = 1; x <= w; ++x)
      for (int y = 1; y <= h; ++y)
        if (x > grid.width || y > grid.height) grid.Tile(x, y) = tile::kBlock;
    // The size changes after the loop, which compares with the old one. Going from 40 to 42
    // columns fills 41 and 42 with block and leaves column 40 alone; with the new size set first,
    // nothing would be filled.
    grid.width = w;
    grid.height = h;
  }
  editor.view_column = 1;
  editor.view_row = 1;
}

void RunNewCaveDialog() {
  CaveFields f = NewCaveFields(editor.edited_cave);
  if (RunFields(&f, kFieldCount, &DrawNewCave)) ApplyNewCave(f);
}

void RunPropertiesDialog() {
  CaveFields f = PropertiesFields();
  if (RunFields(&f, kFieldFillPattern, &DrawProperties)) ApplyProperties(f);
}

}  // namespace qz
