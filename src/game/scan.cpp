#include "game/scan.hpp"

#include <algorithm>

#include "game/random.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "platform/window.hpp"

namespace qz {

ScanWatch scan_watch;

void SetCell(int x, int y, TileCode t, uint8_t state, bool mark_moved) {
  if (!InPlanes(x, y)) return;
  const int i = CellIndex(x, y);
  grid.tiles[i] = t;
  grid.state[i] = state;
  if (mark_moved) grid.moved[i] = 1;
}

void PlayRockSound() { PlaySound(snd::kRock); }

void PlayDiamondSound() {
  // The draw happens even when a diamond sound already started this scan.
  const int sound = static_cast<int>(RandomBelow(3)) + snd::kDiamond1;
  PlaySound(sound, snd::kDiamond1, snd::kDiamond3);
}

namespace {

// Cells are cleared at random, so the same cell may be picked twice; the
// cover falls completely once the uncovering sound has finished.
void Uncover() {
  const int w = grid.width;
  const int h = grid.height;
  for (int i = 0; i < (w * h) / 5; ++i) {
    const int x = static_cast<int>(RandomBelow(w)) + 1;
    const int y = static_cast<int>(RandomBelow(h)) + 1;
    grid.cover[CellIndex(x, y)] = 0;
  }
  if (!SoundCopyBusy(snd::kLevelInit2, 1)) {
    grid.cover.fill(0);
    session.game_state = kWaiting;
  }
}

int ArrowKeyOf(int direction) {
  switch (direction) {
    case kUp:
      return vk::kUp;
    case kRight:
      return vk::kRight;
    case kDown:
      return vk::kDown;
    case kLeft:
      return vk::kLeft;
    default:
      return 0;
  }
}

void VisitCell(int x, int y, ScanCounters& c) {
  const TileCode t = grid.Tile(x, y);
  switch (t) {
    case tile::kRock:
    case tile::kDiamond:
      RockOrDiamondRule(x, y, c);
      return;
    case tile::kHero:
      HeroRule(x, y, c);
      return;
    case tile::kSquare:
    case tile::kButterfly:
      EnemyRule(x, y, c);
      return;
    case tile::kAmoeba:
      AmoebaRule(x, y, c);
      return;
    case tile::kSlime:
      SlimeRule(x, y, c);
      return;
    case tile::kMagicWall:
      MagicWallRule(x, y, c);
      return;
    case tile::kExpandingWall:
      ExpandingWallRule(x, y, c);
      return;
    default:
      break;
  }
  if ((t >= tile::kExplode1 && t <= tile::kExplode6) ||
      (t >= tile::kDiamondExplode1 && t <= tile::kDiamondExplode7)) {
    ExplosionStageRule(x, y, c);
  } else if (t >= tile::kEntrance1 && t <= tile::kEntrance4) {
    EntranceRule(x, y, c);
  }
}

void RunScan() {
  const uint8_t state = session.game_state;
  if (state == kUncovering) {
    Uncover();
    return;
  }
  session.flash = 0;
  if (state == kPaused || state == kOutOfTime || state == kExitBonus ||
      state == kExitDone || state == kConfirmEnd || state == kGameOver)
    return;

  // A key held across scans keeps the hero moving; a released one stops it,
  // and a tap between two scans still gave its one step.
  if (state == kPlaying && session.direction_held == 1 &&
      !KeyDown(ArrowKeyOf(session.last_direction)))
    session.direction = 0;

  grid.moved.fill(0);
  ClearStartedThisScan();
  ScanCounters counters;

  const int w = std::clamp<int>(grid.width, 0, kMaxWidth);
  const int h = std::clamp<int>(grid.height, 0, kMaxHeight);
  for (int y = 1; y <= h; ++y) {
    for (int x = 1; x <= w; ++x) {
      if (grid.Moved(x, y) == 0) VisitCell(x, y, counters);
    }
  }

  if (counters.activation_request) MagicWallActivation(counters);
  AmoebaChecks(counters);
  if (counters.hero_count == 0 && session.game_state == kPlaying)
    session.game_state = kDead;
  session.direction_held = session.direction != 0 ? 1 : 0;
}

}  // namespace

void CaveScan() {
  ++scan_watch.scans;
  RunScan();
  if (scan_watch.after_scan != nullptr) scan_watch.after_scan();
}

}  // namespace qz
