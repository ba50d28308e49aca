// Squares, butterflies and explosions.
#include <utility>

#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"

namespace qz {
namespace {

// Counter-clockwise: up, left, down, right.
constexpr int TurnLeft(int d) { return d == kUp ? kLeft : d - 1; }
// Clockwise: up, right, down, left.
constexpr int TurnRight(int d) { return d == kLeft ? kUp : d + 1; }

bool EmptyAt(int x, int y) { return grid.TileAt(x, y) == tile::kEmpty; }

// Only the four sides count; an amoeba or hero touching at a corner sets nothing off.
bool EnemyMustExplode(int x, int y) {
  for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
    const TileCode t = grid.TileAt(x + dx, y + dy);
    if (t == tile::kAmoeba || t == tile::kHero) return true;
  }
  return false;
}

// One test of a start table: the neighbour at (dx, dy), and the heading to take if that cell is
// not empty.
struct StartRule {
  int dx, dy;
  Direction heading;
};

// The first non-empty neighbour decides, so each enemy starts along a wall:
// a square with the wall on its left, a butterfly with it on its right.
constexpr StartRule kSquareStart[8] = {
    {0, -1, kRight}, {-1, 0, kUp},  {0, 1, kLeft},  {1, 0, kDown},
    {1, -1, kRight}, {-1, -1, kUp}, {-1, 1, kLeft}, {1, 1, kDown},
};
constexpr StartRule kButterflyStart[8] = {
    {0, 1, kRight}, {1, 0, kUp},  {0, -1, kLeft},  {-1, 0, kDown},
    {1, 1, kRight}, {1, -1, kUp}, {-1, -1, kLeft}, {-1, 1, kDown},
};

}  // namespace

// Gives an enemy its turn: it turns towards its wall side if that cell is empty, else goes
// straight on, else turns the other way on the spot. A square heading up tries left, then up; with
// both blocked it stays and faces right.
void EnemyRule(int x, int y, ScanCounters&) {
  const bool square = grid.Tile(x, y) == tile::kSquare;
  const int d = grid.State(x, y);
  if (d >= kUp && d <= kLeft) {
    const int preferred = square ? TurnLeft(d) : TurnRight(d);
    int go = kNone;
    if (EmptyAt(x + StepX(preferred), y + StepY(preferred))) {
      go = preferred;
    } else if (EmptyAt(x + StepX(d), y + StepY(d))) {
      go = d;
    }
    if (go != kNone) {
      // The moved mark keeps the scan from giving the enemy a second turn when it went right or
      // down, into a cell still to be visited.
      SetCell(x + StepX(go), y + StepY(go), grid.Tile(x, y),
              static_cast<uint8_t>(go), true);
      SetCell(x, y, tile::kEmpty, 0, false);
    } else {
      grid.State(x, y) =
          static_cast<uint8_t>(square ? TurnRight(d) : TurnLeft(d));
    }
  }
  // Checked around the cell the enemy started from, moved or not.
  if (EnemyMustExplode(x, y))
    Explode(x, y, square ? tile::kExplode1 : tile::kDiamondExplode1);
}

void ExplosionStageRule(int x, int y, ScanCounters&) {
  uint8_t& t = grid.Tile(x, y);
  if (t == tile::kExplode6) {
    t = tile::kEmpty;
  } else if (t == tile::kDiamondExplode7) {
    t = tile::kDiamond;
    grid.State(x, y) = 0;
  } else {
    // Stages are consecutive tile codes, one step a scan. An explosion set to kExplode1 reaches
    // kExplode6 after five scans and is empty after the sixth.
    ++t;
  }
}

void SetEnemyStartDirection(int x, int y) {
  const bool square = grid.Tile(x, y) == tile::kSquare;
  const StartRule* rules = square ? kSquareStart : kButterflyStart;
  Direction heading = square ? kLeft : kRight;
  // The tables list the four sides before the corners, so a corner decides only when all sides are
  // empty. With all eight empty, the default heading above stands.
  for (int i = 0; i < 8; ++i) {
    if (grid.TileAt(x + rules[i].dx, y + rules[i].dy) != tile::kEmpty) {
      heading = rules[i].heading;
      break;
    }
  }
  grid.State(x, y) = heading;
}

void Explode(int cx, int cy, TileCode first_stage) {
  for (int x = cx - 1; x <= cx + 1; ++x) {
    for (int y = cy - 1; y <= cy + 1; ++y) {
      if (!InPlanes(x, y)) continue;
      const TileCode t = grid.Tile(x, y);
      if (t == tile::kBlock) continue;
      if (t == tile::kAmoeba) {
        // The count must follow each amoeba cell destroyed, since the water sound stops when it
        // reaches zero.
        session.amoeba_count -= 1;
        if (session.amoeba_count == 0) StopSoundCopy(snd::kWater, 1);
      }
      // Marked as moved, so cells the scan has yet to reach do not advance a stage at once. A hero
      // caught here is simply overwritten; RunScan finds the death when a scan counts no hero.
      SetCell(x, y, first_stage, 0, true);
    }
  }
  PlaySound(snd::kCrash);
}

}  // namespace qz
