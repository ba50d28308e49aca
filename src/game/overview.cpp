#include "game/overview.hpp"

#include <algorithm>
#include <array>
#include <mutex>

#include "game/session.hpp"
#include "game/status_line.hpp"
#include "game/view.hpp"
#include "platform/display.hpp"
#include "platform/draw.hpp"
#include "platform/host.hpp"
#include "resources/images.hpp"

namespace qz {
namespace {

constexpr int kCell = 16;
constexpr int kStatusHeight = 16;
constexpr int kViewColumns = 20;
constexpr int kViewRows = 14;

// Every tile and cover picture shrunk to the overview's cell size, made
// when it opens (the cave stands still, so they stay right until it closes).
struct Shrunk {
  std::array<MemoryImage*, kTileCount + 1> tile{};
  std::array<MemoryImage*, kCoverCount + 1> cover{};
  int32_t cell = 0;
  uint32_t generation = 0;
  bool made = false;

  void Free() {
    for (MemoryImage*& m : tile)
      if (m != nullptr) FreeImage(m);
    for (MemoryImage*& m : cover)
      if (m != nullptr) FreeImage(m);
    made = false;
  }
  ~Shrunk() { Free(); }
};

struct Overview {
  bool showing = false;
  Shrunk shrunk;
};
Overview overview;

// How much of the source pixel `i` (16 to a cell) the new pixel `u` (`s` to
// a cell) covers, in 1/16 of a new pixel: both measured in units of 1/(16s)
// of a cell, where the new pixel spans 16 and the old one `s`.
int32_t Overlap(int32_t u, int32_t i, int32_t s) {
  const int32_t from = std::max(u * kCell, i * s);
  const int32_t to = std::min((u + 1) * kCell, (i + 1) * s);
  return std::max(0, to - from);
}

// The picture at `s` x `s`, each new pixel the average of what it covers,
// so fine detail blends rather than drops out; nullptr when there is no
// picture to shrink (it then shows black).
MemoryImage* ShrinkPicture(const MemoryImage* m, int32_t s) {
  if (m == nullptr || m->width != kCell || m->height != kCell) return nullptr;
  MemoryImage* out = NewMemoryImage(s, s);
  if (out == nullptr) return nullptr;
  const auto* from = reinterpret_cast<const uint16_t*>(m->Pixels());
  auto* to = reinterpret_cast<uint16_t*>(out->Pixels());
  for (int32_t v = 0; v < s; ++v) {
    for (int32_t u = 0; u < s; ++u) {
      uint32_t r = 0, g = 0, b = 0;
      for (int32_t j = 0; j < kCell; ++j) {
        const int32_t wy = Overlap(v, j, s);
        if (wy == 0) continue;
        for (int32_t i = 0; i < kCell; ++i) {
          const int32_t wx = Overlap(u, i, s);
          if (wx == 0) continue;
          const uint32_t w = static_cast<uint32_t>(wx * wy);
          const uint16_t p = from[j * kCell + i];
          r += w * (p >> 11);
          g += w * ((p >> 5) & 63);
          b += w * (p & 31);
        }
      }
      // The weights of one new pixel add up to 16 x 16.
      to[v * s + u] = static_cast<uint16_t>(
          ((r + 128) / 256) << 11 | ((g + 128) / 256) << 5 | ((b + 128) / 256));
    }
  }
  return out;
}

void MakeShrunk(int32_t s) {
  Shrunk& k = overview.shrunk;
  if (k.made && k.cell == s && k.generation == tile_images.generation) return;
  k.Free();
  for (int code = 1; code <= kTileCount; ++code)
    k.tile[code] = ShrinkPicture(TileImage(code), s);
  for (int f = 1; f <= kCoverCount; ++f)
    k.cover[f] = ShrinkPicture(CoverImage(f), s);
  k.cell = s;
  k.generation = tile_images.generation;
  k.made = true;
}

// The cave runs (or waits for its hero) but asks nothing of the player.
bool MayOpen(uint8_t state) {
  switch (state) {
    case kWaiting:
    case kEntering:
    case kPlaying:
    case kPaused:
    case kDead:
    case kOutOfTime:
    case kExitDone:
      return true;
    default:
      // Covered all over while uncovering; the exit bonus's count and the
      // questions want an answer first.
      return false;
  }
}

void Open() {
  HoldCaveClock(true);
  overview.showing = true;
}

void Close() {
  overview.showing = false;
  HoldCaveClock(false);
}

// The whole cave and what the frame shows of the session, in one go.
struct OverviewState {
  ViewState view;
  int32_t width = 0;
  int32_t height = 0;
  Plane tiles{};
  Plane cover{};
};

void TakeOverviewState(OverviewState* o) {
  TakeViewState(&o->view);
  std::lock_guard<std::mutex> lock(CaveLock());
  o->width = std::clamp<int32_t>(grid.width, 1, kMaxWidth);
  o->height = std::clamp<int32_t>(grid.height, 1, kMaxHeight);
  o->tiles = grid.tiles;
  o->cover = grid.cover;
}

// A rectangle's outline, one pixel wide, corners inclusive.
void Outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
  FillRect(x1, y1, x2, y1, c);
  FillRect(x1, y2, x2, y2, c);
  FillRect(x1, y1, x1, y2, c);
  FillRect(x2, y1, x2, y2, c);
}

// Where the hero is, or comes in while he is not there yet: a cell of the
// cave holding him, else one holding the entrance; false for neither.
bool HeroPlace(const OverviewState& o, int32_t* hx, int32_t* hy) {
  bool entrance = false;
  for (int32_t x = 1; x <= o.width; ++x) {
    for (int32_t y = 1; y <= o.height; ++y) {
      const TileCode t = o.tiles[CellIndex(x, y)];
      if (t == tile::kHero) {
        *hx = x, *hy = y;
        return true;
      }
      if (!entrance && t >= tile::kEntrance1 && t <= tile::kEntrance4) {
        *hx = x, *hy = y;
        entrance = true;
      }
    }
  }
  return entrance;
}

void DrawOverviewFrame(const OverviewState& o) {
  const OverviewLayout at = LayOutOverview(o.width, o.height);
  const int32_t s = at.cell;
  MakeShrunk(s);
  const uint32_t black = ColourFromRGB(0x000000);
  FillRect(0, 0, kScreenWidth - 1, kScreenHeight - 1, black);
  const ViewState& v = o.view;
  for (int32_t x = 1; x <= o.width; ++x) {
    for (int32_t y = 1; y <= o.height; ++y) {
      const int i = CellIndex(x, y);
      const MemoryImage* m =
          o.cover[i] == 1
              ? overview.shrunk.cover[std::clamp(v.cover_frame, 1, kCoverCount)]
              : overview.shrunk.tile[DisplayedImage(o.tiles[i], v)];
      if (m != nullptr) PutImage(at.x + (x - 1) * s, at.y + (y - 1) * s, m);
    }
  }
  // The part the normal view shows, on the outermost pixels inside it so
  // that it stays whole at the screen's edges too.
  const int32_t cave_w = o.width * s;
  const int32_t cave_h = o.height * s;
  const int32_t vx = std::clamp(v.scroll_x * s / kCell, 0, cave_w - 1);
  const int32_t vy = std::clamp(v.scroll_y * s / kCell, 0, cave_h - 1);
  const int32_t vw = std::min(kViewColumns * s, cave_w - vx);
  const int32_t vh = std::min(kViewRows * s, cave_h - vy);
  Outline(at.x + vx, at.y + vy, at.x + vx + vw - 1, at.y + vy + vh - 1,
          ColourFromRGB(0xFFFFFF));
  // The hero: a ring a cell away from his, blinking so it cannot be taken
  // for a part of the cave; black inside yellow, to stand out on any tile.
  int32_t hx = 0, hy = 0;
  if (HeroPlace(o, &hx, &hy) && (TheHost().Ticks() / 250) % 4 != 3) {
    const int32_t left = at.x + (hx - 2) * s - 1;
    const int32_t top = at.y + (hy - 2) * s - 1;
    const int32_t right = at.x + (hx + 1) * s;
    const int32_t bottom = at.y + (hy + 1) * s;
    Outline(left, top, right, bottom, ColourFromRGB(0xFFFF00));
    Outline(left + 1, top + 1, right - 1, bottom - 1, black);
  }
  if (at.status_line) DrawStatusBar(v);
}

}  // namespace

OverviewLayout LayOutOverview(int32_t width, int32_t height) {
  width = std::clamp<int32_t>(width, 1, kMaxWidth);
  height = std::clamp<int32_t>(height, 1, kMaxHeight);
  OverviewLayout at;
  // Whole pixels per cell keep every cell the same crisp square; a cave
  // that fits the screen keeps its own size.
  at.cell = std::min({kCell, kScreenWidth / width, kScreenHeight / height});
  const int32_t w = width * at.cell;
  const int32_t h = height * at.cell;
  at.status_line = h <= kScreenHeight - kStatusHeight;
  const int32_t top = at.status_line ? kStatusHeight : 0;
  at.x = (kScreenWidth - w) / 2;
  at.y = top + (kScreenHeight - top - h) / 2;
  return at;
}

bool OverviewShowing() { return overview.showing; }

bool OverviewKey(int32_t key) {
  if (overview.showing) {
    if (key == kWholeCaveKey || key == vk::kEscape) Close();
    return key != vk::kF12;
  }
  if (key != kWholeCaveKey) return false;
  if (MayOpen(session.game_state)) Open();
  return true;
}

void ForgetOverview() {
  overview.showing = false;
  overview.shrunk.Free();
}

void DrawOverview() {
  if (!BeginFrame()) return;
  OverviewState o;
  TakeOverviewState(&o);
  DrawOverviewFrame(o);
  EndFrame();
}

}  // namespace qz
