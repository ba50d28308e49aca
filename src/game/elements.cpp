// Amoeba, slime, magic wall, expanding wall and entrance, with the checks
// after the pass that belong to them.
#include <cstdint>

#include "game/random.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"

namespace qz {
namespace {

bool FreeForAmoeba(TileCode t) { return t == tile::kSand || t == tile::kEmpty; }

// The growth delay shortens as the amoeba's time runs out; it is a byte, so
// a negative time (a cave whose amoeba never times out) wraps to a long one.
uint8_t GrowthDelay() {
  return static_cast<uint8_t>(static_cast<int32_t>(RandomBelow(4)) +
                              session.amoeba_time / 2);
}

bool SpentDiamondAt(int x, int y) {
  return grid.TileAt(x, y) == tile::kDiamond && grid.StateAt(x, y) == 3;
}

}  // namespace

void AmoebaRule(int x, int y, ScanCounters& counters) {
  if (counters.first_amoeba_row == 0) counters.first_amoeba_row = y;
  // Which of left, right, above and below are free, one bit each in that
  // order; the cells themselves are needed only when the amoeba grows.
  unsigned free = 0;
  if (x > 1 && x < kMaxWidth && y > 1 && y < kMaxHeight) {
    // Away from the planes' edges every neighbour is in them: one test for
    // all four.
    const uint8_t* cell = &grid.tiles[CellIndex(x, y)];
    free = unsigned{FreeForAmoeba(cell[-kMaxHeight])} |
           unsigned{FreeForAmoeba(cell[kMaxHeight])} << 1 |
           unsigned{FreeForAmoeba(cell[-1])} << 2 |
           unsigned{FreeForAmoeba(cell[1])} << 3;
  } else {
    free = unsigned{FreeForAmoeba(grid.TileAt(x - 1, y))} |
           unsigned{FreeForAmoeba(grid.TileAt(x + 1, y))} << 1 |
           unsigned{FreeForAmoeba(grid.TileAt(x, y - 1))} << 2 |
           unsigned{FreeForAmoeba(grid.TileAt(x, y + 1))} << 3;
  }
  constexpr uint8_t kSides[16] = {0, 1, 1, 2, 1, 2, 2, 3,
                                  1, 2, 2, 3, 2, 3, 3, 4};
  const int count = kSides[free];
  counters.free_neighbours += count;
  if (count == 0) return;

  uint8_t& countdown = grid.State(x, y);
  countdown = static_cast<uint8_t>(countdown - 1);
  if (countdown > 0) return;
  countdown = static_cast<uint8_t>(countdown + GrowthDelay());
  // Reseeding here is the game's own habit: every amoeba cell that grows in
  // the same millisecond picks its direction from the same sequence.
  RandomizeSeed();
  // The draw picks among the free sides in their order.
  auto pick = static_cast<int>(RandomBelow(static_cast<uint32_t>(count)));
  int side = 0;
  for (;; ++side)
    if ((free >> side & 1u) != 0 && pick-- == 0) break;
  constexpr int kDx[4] = {-1, 1, 0, 0};
  constexpr int kDy[4] = {0, 0, -1, 1};
  const int cx = x + kDx[side];
  const int cy = y + kDy[side];
  if (FreeForAmoeba(grid.TileAt(cx, cy))) {
    // Not marked as moved: a new cell later in the order grows this scan too.
    SetCell(cx, cy, tile::kAmoeba, GrowthDelay(), false);
    session.amoeba_count += 1;
  }
}

void AmoebaChecks(ScanCounters& counters) {
  const int64_t cells = int64_t{grid.width} * grid.height;
  if (session.amoeba_count != 0 && session.amoeba_count >= (7 * cells) / 10) {
    session.amoeba_time = 0;
    AmoebaTurnsInto(tile::kRock);
  }
  if (session.amoeba_count != 0 && counters.free_neighbours == 0)
    AmoebaTurnsInto(tile::kDiamond);
}

void AmoebaTurnsInto(TileCode t) {
  StopSoundCopy(snd::kWater, 1);
  session.amoeba_count = 0;
  const int w = grid.width;
  const int h = grid.height;
  for (int x = 1; x <= w && x <= kMaxWidth; ++x) {
    for (int y = 1; y <= h && y <= kMaxHeight; ++y) {
      if (grid.Tile(x, y) == tile::kAmoeba) SetCell(x, y, t, 0, true);
    }
  }
}

void SlimeRule(int x, int y, ScanCounters&) {
  const TileCode above = grid.TileAt(x, y - 1);
  if (!IsRockOrDiamond(above)) return;
  uint8_t& countdown = grid.State(x, y);
  if (countdown > 0) --countdown;
  const bool below_free =
      grid.TileAt(x, y + 1) == tile::kEmpty || SpentDiamondAt(x, y + 1);
  if (!below_free || countdown != 0) return;
  // The new countdown is fixed while the dripping object still counts in the
  // stack above.
  GiveDripCountdown(x, y);
  SetCell(x, y + 1, above, 1, true);
  SetCell(x, y - 1, tile::kEmpty, 0, false);
}

void GiveDripCountdown(int x, int y) {
  const int32_t permeability = PlayedRecord().slime_permeability;
  uint32_t a = RandomBelow(static_cast<uint32_t>(permeability)) + 1;
  for (int yy = y - 1; yy >= 1 && IsRockOrDiamond(grid.TileAt(x, yy)); --yy) {
    if (a > 1) --a;
  }
  grid.State(x, y) = static_cast<uint8_t>(a * 4);
}

void MagicWallRule(int, int y, ScanCounters& counters) {
  if (counters.first_magic_wall_row == 0) counters.first_magic_wall_row = y;
}

void MeetMagicWall(int x, int y, ScanCounters& counters) {
  const bool rock = grid.Tile(x, y) == tile::kRock;
  const int32_t time = session.magic_wall_time;
  if (time == 0) {
    // Walls that no longer run swallow rocks and hold diamonds for good.
    if (rock) {
      SetCell(x, y, tile::kEmpty, 0, false);
    } else {
      grid.State(x, y) = 3;
    }
    PlayDiamondSound();
    return;
  }
  if (time > 0) counters.activation_request = true;
  SetCell(x, y, tile::kEmpty, 0, false);
  PlayDiamondSound();
  if (grid.TileAt(x, y + 2) == tile::kEmpty)
    SetCell(x, y + 2, rock ? tile::kDiamond : tile::kRock, 0, true);
}

void MagicWallActivation(ScanCounters& counters) {
  session.magic_wall_time = -session.magic_wall_time;
  PlaySoundCopy(snd::kConverter, 1, 0, -1, true);
  if (session.amoeba_count != 0 &&
      counters.first_amoeba_row >= counters.first_magic_wall_row)
    AmoebaTurnsInto(tile::kDiamond);
}

void ExpandingWallRule(int x, int y, ScanCounters&) {
  for (const int dx : {-1, 1}) {
    if (grid.TileAt(x + dx, y) != tile::kEmpty) continue;
    SetCell(x + dx, y, tile::kExpandingWall, 0, true);
    PlayRockSound();
  }
}

void EntranceRule(int x, int y, ScanCounters& counters) {
  uint8_t& t = grid.Tile(x, y);
  if (t == tile::kEntrance4) {
    t = tile::kHero;
    // All entrances open in the same scan; the first one starts the play
    // (and the amoeba's sound, which the others would only restart).
    if (session.game_state != kPlaying) {
      session.game_state = kPlaying;
      if (session.amoeba_count != 0) PlaySoundCopy(snd::kWater, 1, 0, -1, true);
    }
  } else if (session.game_state == kEntering) {
    ++t;
  }
  ++counters.hero_count;
}

}  // namespace qz
