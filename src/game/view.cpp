#include "game/view.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/practice.hpp"
#include "game/random.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "game/status_line.hpp"
#include "platform/display.hpp"
#include "platform/draw.hpp"
#include "resources/images.hpp"

namespace qz {

AnimationCounters anim;

namespace {

// The counters are counted on the tick clock's thread alone and only read
// elsewhere: a plain load and store, no locked read-modify-write (a search
// runs this some twenty times a scan).
void Step(std::atomic<int32_t>& counter, int32_t last) {
  const int32_t now = counter.load(std::memory_order_relaxed);
  counter.store(now >= last ? 1 : now + 1, std::memory_order_relaxed);
}

void HeroStep() {
  switch (session.hero_mode) {
    case 0:
      anim.hero_frame = 3;
      if (RandomBelow(100) == 7) session.hero_mode = 1;
      if (RandomBelow(20) == 1) session.hero_mode = 2;
      break;
    case 1:
      anim.hero_frame = anim.hero_frame == 1 ? 2 : 1;
      if (RandomBelow(100) == 7) session.hero_mode = 0;
      if (RandomBelow(50) == 1) session.hero_mode = 2;
      break;
    case 2:
      anim.hero_frame = 4;
      session.hero_mode = 3;
      break;
    case 3:
      anim.hero_frame = 5;
      session.hero_mode = 4;
      break;
    case 4:
      anim.hero_frame = 4;
      session.hero_mode = 0;
      break;
    case 5:
      switch (session.direction) {
        case 4:
          session.facing = 4;
          anim.hero_frame = anim.run_frame + 5;
          break;
        case 2:
          session.facing = 2;
          anim.hero_frame = anim.run_frame + 11;
          break;
        case 1:
        case 3:
          anim.hero_frame = anim.run_frame + (session.facing == 4 ? 5 : 11);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void AnimationTick() {
  TapAnimationTick();
  const int32_t t = anim.anim_tick.load(std::memory_order_relaxed) + 1;
  anim.anim_tick.store(t, std::memory_order_relaxed);
  if (t % 16 == 0) HeroStep();
  if (t % 4 == 0) Step(anim.run_frame, 6);
  if (t % 20 == 0) anim.exit_frame = anim.exit_frame == 1 ? 2 : 1;
  if (t % 5 == 0) Step(anim.diamond_frame, 8);
  if (t % 6 == 0) Step(anim.magic_frame, 4);
  if (t % 12 == 0) Step(anim.amoeba_frame, 4);
  if (t % 10 == 0) Step(anim.square_frame, 4);
  if (t % 7 == 0) Step(anim.butterfly_frame, 6);
  if (t % 4 == 0) Step(anim.cover_frame, 8);
  if (t % 4 == 0) Step(anim.bonus_frame, 10);
}

void ResetAnimationCounters() {
  anim.anim_tick = 0;
  for (auto* frame :
       {&anim.hero_frame, &anim.run_frame, &anim.exit_frame,
        &anim.diamond_frame, &anim.magic_frame, &anim.amoeba_frame,
        &anim.square_frame, &anim.butterfly_frame, &anim.cover_frame,
        &anim.bonus_frame})
    *frame = 1;
}

void ScrollTick() {
  // The cave's size changes at set-up, which holds the lock.
  std::lock_guard<std::mutex> lock(CaveLock());
  const int32_t max_x = (grid.width - 20) * 16;
  const int32_t max_y = (grid.height - 14) * 16;
  if (session.scroll_x < session.target_scroll_x && session.scroll_x < max_x)
    session.scroll_x += 1;
  if (session.scroll_x > session.target_scroll_x && session.scroll_x > 0)
    session.scroll_x -= 1;
  if (session.scroll_y < session.target_scroll_y && session.scroll_y < max_y)
    session.scroll_y += 1;
  if (session.scroll_y > session.target_scroll_y && session.scroll_y > 0)
    session.scroll_y -= 1;
}

namespace {

constexpr int kCell = 16;
constexpr int kStatusHeight = 16;

// Scroll positions never go below 0, but a division that rounds down keeps
// the view whole even if one did.
int32_t FloorDiv(int32_t a, int32_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Whether all the cells in sight from the top-left one at cell (cx, cy) of
// the scroll lie in the planes.
bool ViewInPlanes(int32_t cx, int32_t cy) {
  return InPlanes(cx + 1, cy + 1) &&
         InPlanes(cx + ViewState::kColumns, cy + ViewState::kRows);
}

}  // namespace

void TakeViewState(ViewState* v) {
  std::lock_guard<std::mutex> lock(CaveLock());
  v->game_state = session.game_state;
  v->test_mode = session.test_mode;
  v->flash = session.flash;
  v->replay_mark = ReplayMarkVisible();
  v->practice = PracticeGame();
  v->practice_mark = static_cast<uint8_t>(PracticeMarkNow());
  v->cave_number = session.cave_number;
  v->lives = session.lives;
  v->score = session.score;
  v->time_left = session.time_left;
  v->diamonds_collected = session.diamonds_collected;
  v->diamonds_needed = session.diamonds_needed;
  v->diamond_value = session.diamond_value;
  v->magic_wall_time = session.magic_wall_time;
  v->bonus_flash = session.bonus_flash;
  v->scroll_x = session.scroll_x;
  v->scroll_y = session.scroll_y;
  v->anim_tick = anim.anim_tick;
  v->hero_frame = anim.hero_frame;
  v->exit_frame = anim.exit_frame;
  v->diamond_frame = anim.diamond_frame;
  v->magic_frame = anim.magic_frame;
  v->amoeba_frame = anim.amoeba_frame;
  v->square_frame = anim.square_frame;
  v->butterfly_frame = anim.butterfly_frame;
  v->cover_frame = anim.cover_frame;
  v->bonus_frame = anim.bonus_frame;
  const int32_t cx = FloorDiv(v->scroll_x, kCell);
  const int32_t cy = FloorDiv(v->scroll_y, kCell);
  if (ViewInPlanes(cx, cy)) {
    // The usual case: each column in sight is one run of a plane's column.
    for (int i = 0; i < ViewState::kColumns; ++i) {
      const int at = CellIndex(cx + i + 1, cy + 1);
      std::memcpy(v->tiles[i], &grid.tiles[at], ViewState::kRows);
      std::memcpy(v->cover[i], &grid.cover[at], ViewState::kRows);
    }
    std::fill_n(&v->inside[0][0], ViewState::kColumns * ViewState::kRows, true);
    return;
  }
  for (int i = 0; i < ViewState::kColumns; ++i) {
    for (int j = 0; j < ViewState::kRows; ++j) {
      const int32_t x = cx + i + 1;
      const int32_t y = cy + j + 1;
      const bool inside = InPlanes(x, y);
      v->inside[i][j] = inside;
      v->tiles[i][j] = inside ? grid.tiles[CellIndex(x, y)] : tile::kBlock;
      v->cover[i][j] = inside ? grid.cover[CellIndex(x, y)] : 0;
    }
  }
}

int DisplayedImage(TileCode code, const ViewState& v) {
  if (code < 1 || code > kTileCount) return tile::kEmpty;
  int image = code;
  switch (code) {
    case tile::kExit:
      image = v.diamonds_collected >= v.diamonds_needed ? v.exit_frame
                                                        : tile::kExit2;
      break;
    case tile::kHero:
      image = v.hero_frame + 5;
      break;
    case tile::kDiamond:
      image = v.diamond_frame + 22;
      break;
    case tile::kMagicWall:
      image = v.magic_wall_time < 0 ? v.magic_frame + 36 : tile::kWall;
      break;
    case tile::kSquare:
      image = v.square_frame + 40;
      break;
    case tile::kAmoeba:
      image = v.amoeba_frame + 44;
      break;
    case tile::kSlime:
      image = v.amoeba_frame + 48;
      break;
    case tile::kButterfly:
      // Six steps, four pictures: the first one is held for the last two.
      image =
          v.butterfly_frame <= 4 ? v.butterfly_frame + 52 : tile::kButterfly;
      break;
    case tile::kEmpty:
      image = v.bonus_flash != 0 ? v.bonus_frame + 63 : tile::kEmpty;
      break;
    case tile::kEntrance1:
      // Until the hero is on his way in, the entrance blinks like an open exit.
      image = v.game_state == kUncovering || v.game_state == kWaiting
                  ? v.exit_frame
                  : tile::kEntrance1;
      break;
    default:
      break;
  }
  return image >= 1 && image <= kTileCount ? image : tile::kEmpty;
}

namespace {

// What a cell of the kept cave holds when it shows `m`: its address, or 1
// for black where there is no picture.
uintptr_t HeldKey(const MemoryImage* m) {
  return m != nullptr ? reinterpret_cast<uintptr_t>(m) : 1;
}

// What every tile code and the cover show in this frame.
struct Looks {
  const MemoryImage* look[256];
  const MemoryImage* cover;
  uintptr_t key[256];  // HeldKey of each look
  uintptr_t cover_key;
};

void WorkOutLooks(const ViewState& v, Looks* l) {
  for (int code = 0; code <= kTileCount; ++code)
    l->look[code] = TileImage(DisplayedImage(static_cast<TileCode>(code), v));
  // Codes past the last tile show what code 0 does: empty space.
  std::fill(l->look + kTileCount + 1, l->look + 256, l->look[0]);
  l->cover = CoverImage(v.cover_frame);
  for (int code = 0; code < 256; ++code) l->key[code] = HeldKey(l->look[code]);
  l->cover_key = HeldKey(l->cover);
}

const MemoryImage* CellLook(const ViewState& v, const Looks& l, int i, int j) {
  return v.cover[i][j] == 1 ? l.cover : l.look[v.tiles[i][j]];
}

// Every cell drawn straight into the target at the scroll offset: the way
// for any target but the whole screen.
void DrawCellsDirect(const ViewState& v, const Looks& l, uint32_t black) {
  const int32_t ox = v.scroll_x - FloorDiv(v.scroll_x, kCell) * kCell;
  const int32_t oy = v.scroll_y - FloorDiv(v.scroll_y, kCell) * kCell;
  // Row by row, as the frame buffer lies in memory; no two cells overlap,
  // so the order changes nothing on the screen. A cell beyond the planes
  // is left as it is, so each row goes in runs of cells inside them.
  const MemoryImage* row[ViewState::kColumns];
  for (int j = 0; j < ViewState::kRows; ++j) {
    const int32_t y = j * kCell - oy + kStatusHeight;
    int i = 0;
    while (i < ViewState::kColumns) {
      if (!v.inside[i][j]) {
        ++i;
        continue;
      }
      const int first = i;
      for (; i < ViewState::kColumns && v.inside[i][j]; ++i)
        row[i] = CellLook(v, l, i, j);
      // Without its picture (no tileset loaded) a cell is at least not left
      // showing the frame before.
      PutTileRow(first * kCell - ox, y, row + first, i - first, black);
    }
  }
}

// The planes as last drawn, kept so that a frame only draws the cells that
// show something new and then copies the view in one block: tiles copied
// to the screen at an odd scroll offset make every tile row a store that
// straddles cache lines, and even copies of the view's rows cost three
// times one long copy. So the planes' pixels lie in memory as the screen's
// rows do, pixel (X, Y) at Y * 320 + X: then the 320 x 224 pixels in view
// at any scroll are one run of memory, laid out as the screen wants them.
// Pixels 320 apart across and one row apart down share a place, so a cell
// drawn there spoils the cells 20 columns to either side, which are out of
// sight; only the two edge columns of the view may be such a pair, so the
// right one is drawn on the screen itself. The screen shows the same pixels
// either way.
struct CaveCanvas {
  static constexpr int32_t kPitch = kScreenWidth;
  static constexpr int32_t kWidth = kMaxWidth * kCell;
  static constexpr int32_t kHeight = kMaxHeight * kCell;
  // Room for `pad`, which puts the cells' rows on whole cache lines of the
  // block whatever address malloc gave it.
  static constexpr int32_t kPadMax = 32;
  static constexpr int32_t kRows =
      (kHeight * kPitch + kWidth + kPadMax + kPitch - 1) / kPitch;
  static constexpr int kSpan = kWidth / kPitch + 1;  // pixels X + 320m share
  MemoryImage* image = nullptr;
  int32_t pad = 0;
  // What each cell holds: 0 nothing sure, 1 black, else the image's address.
  std::array<uintptr_t, kPlaneSize> shown{};
  uint32_t generation = 0;

  ~CaveCanvas() {
    if (image != nullptr) FreeImage(image);
  }
  bool Ready() {
    if (image == nullptr) {
      image = NewMemoryImage(kPitch, kRows);
      if (image == nullptr) return false;
      const auto origin = reinterpret_cast<uintptr_t>(image->Pixels());
      pad = static_cast<int32_t>((64 - origin % 64) % 64 / 2);
      shown.fill(0);
      generation = tile_images.generation;
    }
    // A tileset loaded or released since: what each cell holds may show
    // pictures that are gone, even under an address that came back.
    if (generation != tile_images.generation) {
      shown.fill(0);
      generation = tile_images.generation;
    }
    return true;
  }
  int64_t Place(int32_t x, int32_t y) const {
    return pad + int64_t{y - 1} * kCell * kPitch + (x - 1) * kCell;
  }
  // Drawing cell (x, y) writes over rows of the cells 20, 40, ... columns
  // away, one row of cells up or down.
  void Spoil(int32_t x, int32_t y) {
    for (int m = -kSpan; m <= kSpan; ++m) {
      if (m == 0) continue;
      for (int d = -1; d <= 1; ++d) {
        const int32_t ox = x + m * (kPitch / kCell);
        const int32_t oy = y + d;
        if ((d * kCell + m > -kCell && d * kCell + m < kCell) &&
            InPlanes(ox, oy))
          shown[CellIndex(ox, oy)] = 0;
      }
    }
  }
};
CaveCanvas canvas;

// The canvas can stand in for the cells when the target is the whole screen
// at its depth, every picture is a whole tile, the view lies inside the
// planes and the cells marked inside are exactly those in the planes (a
// view made by hand may say otherwise).
bool CanvasFits(const ViewState& v, const Looks& l) {
  const DrawTarget& t = draw_target;
  if (t.pixels == nullptr || t.depth != 16 || t.width != kScreenWidth ||
      t.height != kScreenHeight || t.clip_x1 != 0 || t.clip_y1 != 0 ||
      t.clip_x2 != kScreenWidth - 1 || t.clip_y2 != kScreenHeight - 1)
    return false;
  if (v.scroll_x < 0 || v.scroll_y < 0 ||
      v.scroll_x > CaveCanvas::kWidth - kScreenWidth ||
      v.scroll_y > CaveCanvas::kHeight - (kScreenHeight - kStatusHeight))
    return false;
  auto whole = [](const MemoryImage* m) {
    return m == nullptr || (m->width == kCell && m->height == kCell);
  };
  for (int code = 0; code <= kTileCount; ++code)
    if (!whole(l.look[code])) return false;
  if (!whole(l.cover)) return false;
  const int32_t cx = FloorDiv(v.scroll_x, kCell);
  const int32_t cy = FloorDiv(v.scroll_y, kCell);
  if (ViewInPlanes(cx, cy)) {
    // Then every cell must be marked inside: none is marked out.
    if (std::memchr(v.inside, false, sizeof v.inside) != nullptr) return false;
  } else {
    for (int i = 0; i < ViewState::kColumns; ++i)
      for (int j = 0; j < ViewState::kRows; ++j)
        if (v.inside[i][j] != InPlanes(cx + i + 1, cy + j + 1)) return false;
  }
  return canvas.Ready();
}

void DrawCellsThroughCanvas(const ViewState& v, const Looks& l,
                            uint32_t black) {
  const int32_t cx = FloorDiv(v.scroll_x, kCell);
  const int32_t cy = FloorDiv(v.scroll_y, kCell);
  const int last = ViewState::kColumns - 1;
  const bool all_inside = ViewInPlanes(cx, cy);
  for (int i = 0; i < last; ++i) {
    // A column in sight is one run of the planes' column, and of `shown`.
    const uint8_t* tiles = v.tiles[i];
    const uint8_t* cover = v.cover[i];
    for (int j = 0; j < ViewState::kRows; ++j) {
      if (!all_inside && !v.inside[i][j]) continue;  // below the planes
      const int32_t x = cx + i + 1;
      const int32_t y = cy + j + 1;
      const uintptr_t key = cover[j] == 1 ? l.cover_key : l.key[tiles[j]];
      uintptr_t& held = canvas.shown[CellIndex(x, y)];
      if (held == key) continue;
      PutTileInto(canvas.image, canvas.Place(x, y), CaveCanvas::kPitch,
                  CellLook(v, l, i, j), static_cast<uint16_t>(black));
      canvas.Spoil(x, y);
      held = key;
    }
  }
  const int64_t first =
      canvas.pad + int64_t{v.scroll_y} * CaveCanvas::kPitch + v.scroll_x;
  PutPixelRun(0, kStatusHeight, canvas.image, first,
              int64_t{kScreenWidth} * (kScreenHeight - kStatusHeight));
  // The right edge column over what the run brought from its place, which
  // the left column's cells share; at a whole cell's scroll it is out of
  // sight.
  const int32_t ox = v.scroll_x - cx * kCell;
  const int32_t oy = v.scroll_y - cy * kCell;
  if (ox == 0) return;
  for (int j = 0; j < ViewState::kRows; ++j) {
    if (!v.inside[last][j]) continue;
    const MemoryImage* m = CellLook(v, l, last, j);
    PutTileRow(last * kCell - ox, j * kCell - oy + kStatusHeight, &m, 1, black);
  }
}

}  // namespace

void DrawViewFrame(const ViewState& v) {
  const uint32_t black = ColourFromRGB(0x000000);
  Looks looks;
  WorkOutLooks(v, &looks);
  if (CanvasFits(v, looks))
    DrawCellsThroughCanvas(v, looks, black);
  else
    DrawCellsDirect(v, looks, black);
  if (v.flash == 1)
    FillRect(0, kStatusHeight, kScreenWidth - 1, kScreenHeight - 1,
             ColourFromRGB(0xFFFFFF));
  // Also hides the part of the top row that scrolls under the status line.
  DrawStatusBar(v);
  // Low in the middle of the view, where the eye rests between the moves.
  if (v.replay_mark) {
    FillRect(104, 210, 215, 227, black);
    DrawBigText(112, 214, "REPLAY", 0xFFFF00);
  }
}

void DrawCaveView() {
  // The display may keep BeginFrame waiting; the snapshot comes after it so
  // the frame shows the cave as it is when drawn. Between refreshes, and
  // with no screen up (the tool's simulations), there is nobody to draw for.
  if (!BeginFrame()) return;
  ViewState view;
  TakeViewState(&view);
  DrawViewFrame(view);
  EndFrame();
}

}  // namespace qz
