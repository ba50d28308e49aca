#include "game/scan.hpp"

#include <algorithm>
#include <array>

#include "game/random.hpp"
#include "game/recorder.hpp"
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
  if (!TapUncoverSoundBusy()) {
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

// Which rule a tile code has; most cells of a cave (walls, sand, empty
// space, the border) have none and cost one look-up.
enum class Rule : uint8_t {
  kNone,
  kRockOrDiamond,
  kHero,
  kEnemy,
  kAmoeba,
  kSlime,
  kMagicWall,
  kExpandingWall,
  kExplosion,
  kEntrance,
};

constexpr std::array<Rule, 256> MakeRuleTable() {
  std::array<Rule, 256> rules{};
  rules[tile::kRock] = rules[tile::kDiamond] = Rule::kRockOrDiamond;
  rules[tile::kHero] = Rule::kHero;
  rules[tile::kSquare] = rules[tile::kButterfly] = Rule::kEnemy;
  rules[tile::kAmoeba] = Rule::kAmoeba;
  rules[tile::kSlime] = Rule::kSlime;
  rules[tile::kMagicWall] = Rule::kMagicWall;
  rules[tile::kExpandingWall] = Rule::kExpandingWall;
  for (int t = tile::kExplode1; t <= tile::kExplode6; ++t)
    rules[t] = Rule::kExplosion;
  for (int t = tile::kDiamondExplode1; t <= tile::kDiamondExplode7; ++t)
    rules[t] = Rule::kExplosion;
  for (int t = tile::kEntrance1; t <= tile::kEntrance4; ++t)
    rules[t] = Rule::kEntrance;
  return rules;
}
constexpr std::array<Rule, 256> kRuleOf = MakeRuleTable();

// What a resting rock or diamond can roll off.
constexpr bool RollsOff(TileCode t) {
  return t == tile::kWall || t == tile::kRock || t == tile::kDiamond;
}

void VisitCell(Rule rule, int x, int y, ScanCounters& c) {
  switch (rule) {
    case Rule::kRockOrDiamond:
      RockOrDiamondRule(x, y, c);
      return;
    case Rule::kHero:
      HeroRule(x, y, c);
      return;
    case Rule::kEnemy:
      EnemyRule(x, y, c);
      return;
    case Rule::kAmoeba:
      AmoebaRule(x, y, c);
      return;
    case Rule::kSlime:
      SlimeRule(x, y, c);
      return;
    case Rule::kMagicWall:
      MagicWallRule(x, y, c);
      return;
    case Rule::kExpandingWall:
      ExpandingWallRule(x, y, c);
      return;
    case Rule::kExplosion:
      ExplosionStageRule(x, y, c);
      return;
    case Rule::kEntrance:
      EntranceRule(x, y, c);
      return;
    case Rule::kNone:
      return;
  }
}

[[gnu::noinline]] void VisitCellAt(Rule rule, int i, int y, ScanCounters& c) {
  VisitCell(rule, i / kMaxHeight + 1, y, c);
}

// One row of cells, y from 1 to h, x from 1 to w. Cells with no rule, cells
// something moved into this scan and, away from the planes' edges, resting
// rocks and diamonds with nowhere to go are passed over without a call.
void ScanRow(int y, int w, ScanCounters& c) {
  if (w < 1) return;
  const uint8_t* const tiles = grid.tiles.data();
  const uint8_t* const moved = grid.moved.data();
  const uint8_t* const state = grid.state.data();
  // Along a row the cells lie one column (kMaxHeight bytes) apart.
  const uint8_t* const first = tiles + CellIndex(1, y);
  // Cells strictly between these two have all their neighbours in the
  // planes (none when the row is the planes' top or bottom one).
  const uint8_t* const inner_end =
      y > 1 && y < kMaxHeight ? tiles + CellIndex(kMaxWidth, y) : first;
  const auto visit = [&](const uint8_t* cell, Rule rule) {
    const auto i = static_cast<int>(cell - tiles);
    if (moved[i] != 0) return;
    if (rule == Rule::kRockOrDiamond && state[i] == 0 && cell > first &&
        cell < inner_end) {
      // The same test RockOrDiamondRule makes first for a resting one.
      const TileCode below = cell[1];
      if (below != tile::kEmpty &&
          (!RollsOff(below) || (cell[-kMaxHeight] != tile::kEmpty &&
                                cell[kMaxHeight] != tile::kEmpty)))
        return;
    }
    VisitCellAt(rule, i, y, c);
  };
  // Four cells a round, each read only after the one before had its turn
  // (a rule may have changed it), the rest one by one.
  const auto step = [&](const uint8_t* cell) {
    if (const Rule rule = kRuleOf[*cell]; rule != Rule::kNone) [[unlikely]]
      visit(cell, rule);
  };
  const uint8_t* cell = first;
  const uint8_t* const rounds_end = first + (w / 4) * 4 * kMaxHeight;
  for (; cell != rounds_end; cell += 4 * kMaxHeight) {
    step(cell);
    step(cell + kMaxHeight);
    step(cell + 2 * kMaxHeight);
    step(cell + 3 * kMaxHeight);
  }
  for (int k = 0; k < w % 4; ++k, cell += kMaxHeight) step(cell);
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
  for (int y = 1; y <= h; ++y) ScanRow(y, w, counters);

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
