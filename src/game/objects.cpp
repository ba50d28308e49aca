// Rock, diamond and hero.
#include "game/random.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

constexpr uint8_t kResting = 0;
constexpr uint8_t kFalling = 1;
// Used for diamonds: a spent one is worth nothing, lets falling objects through, and vanishes once
// the cell below it is empty.
constexpr uint8_t kSpent = 3;

// What a falling object stops on at once.
bool InLandingSet(TileCode t) {
  // The hero, the enemies and the magic wall are left out on purpose of the rule: an object that
  // arrives above one stays falling, so its next turn reaches the switch in FallingRule.
  switch (t) {
    case tile::kExit:
    case tile::kWall:
    case tile::kRock:
    case tile::kSand:
    case tile::kDiamond:
    case tile::kAmoeba:
    case tile::kSlime:
    case tile::kBlock:
    case tile::kExpandingWall:
      return true;
    default:
      return false;
  }
}

// The diamond sound draws a random number, so adding or dropping a call here shifts the later
// draws of the cave.
void PlayOwnSound(TileCode t) {
  if (t == tile::kRock) {
    PlayRockSound();
  } else {
    PlayDiamondSound();
  }
}

// Sets a resting rock or diamond above (x, y) falling, as something leaves
// from under it. `any_state` also wakes one that was not resting.
void WakeAbove(int x, int y, bool any_state) {
  const TileCode above = grid.TileAt(x, y - 1);
  if (!IsRockOrDiamond(above)) return;
  if (!any_state && grid.StateAt(x, y - 1) != kResting) return;
  // The scan runs from top to bottom, so the row above has usually had its turn and the woken
  // object moves in the next scan.
  grid.State(x, y - 1) = kFalling;
  PlayOwnSound(above);
}

bool IsEmpty(int x, int y) { return grid.TileAt(x, y) == tile::kEmpty; }

bool CanRollTo(int side_x, int y) {
  if (!IsEmpty(side_x, y) || !IsEmpty(side_x, y + 1)) return false;
  // Something already coming down that side would be hit.
  return !(IsRockOrDiamond(grid.TileAt(side_x, y - 1)) &&
           grid.StateAt(side_x, y - 1) != kResting);
}

// ScanRow repeats the first tests of this rule to pass over objects that cannot move; a change to
// what may fall or roll must be made in both places.
void RestingRule(int x, int y, TileCode t) {
  const TileCode below = grid.TileAt(x, y + 1);
  if (below == tile::kEmpty) {
    // Only the state changes in this scan; the object leaves its cell on its next turn, through
    // FallingRule.
    grid.State(x, y) = kFalling;
    PlayOwnSound(t);
    return;
  }
  if (below != tile::kWall && !IsRockOrDiamond(below)) return;
  // Rocks try left first, diamonds right.
  const int first = t == tile::kRock ? -1 : 1;
  for (const int dx : {first, -first}) {
    if (CanRollTo(x + dx, y)) {
      // Rolling moves one cell sideways and the drop follows in the next scan. A rock at (5, 3) on
      // a wall, with (4, 3) and (4, 4) empty, goes to (4, 3) now and to (4, 4) a scan later.
      SetCell(x + dx, y, t, kFalling, true);
      SetCell(x, y, tile::kEmpty, 0, false);
      return;
    }
  }
}

void FallingRule(int x, int y, TileCode t, uint8_t s, ScanCounters& counters) {
  const TileCode below = grid.TileAt(x, y + 1);
  if (below == tile::kEmpty ||
      (below == tile::kDiamond && grid.StateAt(x, y + 1) == kSpent)) {
    SetCell(x, y + 1, t, s, true);
    SetCell(x, y, tile::kEmpty, 0, false);
    // Landing is settled on arrival, by looking one cell past the new place: an object falling
    // from row 3 to row 4 with sand in row 5 rests in this same scan.
    if (InLandingSet(grid.TileAt(x, y + 2))) {
      grid.State(x, y + 1) = kResting;
      PlayOwnSound(t);
    }
    WakeAbove(x, y, true);
    return;
  }
  switch (below) {
    case tile::kHero:
    case tile::kSquare:
      // The blast is centred on the cell that was hit, so the falling object, one cell above, is
      // consumed with it.
      Explode(x, y + 1, tile::kExplode1);
      return;
    case tile::kButterfly:
      Explode(x, y + 1, tile::kDiamondExplode1);
      return;
    case tile::kMagicWall:
      MeetMagicWall(x, y, counters);
      return;
    default:
      // Reached when the cell below was filled since the last move, or holds a tile outside the
      // landing set, such as an explosion stage.
      grid.State(x, y) = kResting;
      PlayOwnSound(t);
      return;
  }
}

void PlayOnce(int sound) { PlaySoundCopy(sound, 1, 0, -1, false); }

void CollectDiamond() {
  PlaySound(snd::kEatDiamond);
  session.diamonds_collected += 1;
  AddScore(session.diamond_value);
  // Equality makes this happen once, as the count passes the quota. The score was added before, so
  // with 12 needed the twelfth diamond still pays the old value and the thirteenth the bonus
  // value.
  if (session.diamonds_collected == session.diamonds_needed) {
    PlayOnce(snd::kStartEnd);
    session.diamond_value = PlayedRecord().bonus_points;
    session.flash = 1;
  }
}

// Whether the hero may take the target cell (tx, ty); starts what taking it
// sets off on the way (sounds, a push, the collection, the exit bonus).
bool TryTarget(int x, int y, int tx, int ty, int direction, bool space) {
  switch (grid.TileAt(tx, ty)) {
    case tile::kSand:
      PlaySound(snd::kEat2);
      return true;
    case tile::kEmpty:
      if (!space) PlaySound(snd::kEat1);
      return true;
    case tile::kRock: {
      if (direction != kLeft && direction != kRight) return false;
      // The cell behind the rock: a hero at x = 5 pushing right has the rock at 6 and needs 7
      // empty.
      const int bx = x + 2 * StepX(direction);
      // The draw comes last, so a push that cannot happen draws nothing.
      if (!IsEmpty(bx, y) || grid.State(tx, ty) != kResting ||
          grid.Moved(tx, ty) != 0 || RandomBelow(5) != 1)
        return false;
      const uint8_t rock_state = grid.State(tx, ty);
      SetCell(bx, y, tile::kRock, rock_state, true);
      // A rock pushed over a gap is set falling at once, but its moved mark holds it there until
      // the next scan.
      if (IsEmpty(bx, y + 1)) grid.State(bx, y) = kFalling;
      SetCell(tx, ty, tile::kEmpty, 0, false);
      PlayRockSound();
      return true;
    }
    case tile::kExit:
      if (session.diamonds_collected < session.diamonds_needed) return false;
      StartExitBonus();
      return true;
    case tile::kDiamond: {
      const uint8_t s = grid.State(tx, ty);
      if (s == kFalling || grid.Moved(tx, ty) != 0) return false;
      if (s == kResting) {
        CollectDiamond();
        return true;
      }
      // A spent diamond is worth nothing, but the hero still walks over it.
      return s == kSpent;
    }
    default:
      return false;
  }
}

}  // namespace

void RockOrDiamondRule(int x, int y, ScanCounters& counters) {
  const TileCode t = grid.Tile(x, y);
  const uint8_t s = grid.State(x, y);
  if (s == kResting) {
    RestingRule(x, y, t);
  } else if (t == tile::kDiamond && s == kSpent) {
    // A spent diamond does not fall into the gap; it disappears where it is.
    if (IsEmpty(x, y + 1)) {
      SetCell(x, y, tile::kEmpty, 0, false);
      PlayDiamondSound();
    }
  } else {
    FallingRule(x, y, t, s, counters);
  }
}

void HeroRule(int x, int y, ScanCounters& counters) {
  // Counted before any early return, because RunScan takes a count of zero during play as the
  // hero's death, and one who stands still must count too.
  ++counters.hero_count;
  const int direction = session.direction;
  if (direction < kUp || direction > kLeft) return;
  const int tx = x + StepX(direction);
  const int ty = y + StepY(direction);
  const bool space = KeyDown(vk::kSpace);
  if (!TryTarget(x, y, tx, ty, direction, space)) return;

  // With Space held this is the whole action: the target is cleared and the hero stays where he
  // is.
  SetCell(tx, ty, tile::kEmpty, 0, true);
  int check_x = tx;
  int check_y = ty;
  if (!space) {
    // The moved mark keeps the scan from visiting him again, and counting him twice, after a step
    // right or down.
    SetCell(tx, ty, grid.Tile(x, y), grid.State(x, y), true);
    SetCell(x, y, tile::kEmpty, 0, true);
    check_x = x;
    check_y = y;
    if (!IsIntermission(session.cave_number)) {
      const int sx = tx * 16 - session.scroll_x;
      const int sy = ty * 16 - session.scroll_y;
      // The view follows once he leaves this pixel window, and both axes are then aimed anew. With
      // scroll_x = 64 and tx = 20, sx is 256, beyond 240, so the target becomes (20 - 10) * 16 =
      // 160.
      if (sx < 96 || sx > 240 || sy < 80 || sy > 144) {
        session.target_scroll_x = (tx - 10) * 16;
        session.target_scroll_y = (ty - 7) * 16;
      }
    }
  }
  // Looks above the cell just emptied: the old place after a step, the target with Space. Objects
  // already falling are left alone and make no second sound.
  WakeAbove(check_x, check_y, false);
}

}  // namespace qz
