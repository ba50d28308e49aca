// The cave scan: one step of the running cave's simulation. The frame lives
// in scan.cpp; the rules of the single elements are spread over
// objects.cpp (rock, diamond, hero), enemies.cpp and elements.cpp.
#pragma once

#include <cstdint>

#include "base/tiles.hpp"

namespace qz {

// Runs one scan over the grid. The caller holds CaveLock().
void CaveScan();

// Counters that live for one scan.
struct ScanCounters {
  int hero_count = 0;
  int free_neighbours = 0;
  int first_amoeba_row = 0;
  int first_magic_wall_row = 0;
  bool activation_request = false;
};

// For the companion tool and tests: every CaveScan call counts (whatever the
// GameState), and `after_scan`, when set, runs at the end of each one, still
// under the cave lock and on the loop's thread.
struct ScanWatch {
  uint64_t scans = 0;
  void (*after_scan)() = nullptr;
};
extern ScanWatch scan_watch;

// --- rules, each for the cell (x, y) being visited ---
void RockOrDiamondRule(int x, int y, ScanCounters& counters);
void HeroRule(int x, int y, ScanCounters& counters);
void EnemyRule(int x, int y, ScanCounters& counters);
void ExplosionStageRule(int x, int y, ScanCounters& counters);
void AmoebaRule(int x, int y, ScanCounters& counters);
void SlimeRule(int x, int y, ScanCounters& counters);
void MagicWallRule(int x, int y, ScanCounters& counters);
void ExpandingWallRule(int x, int y, ScanCounters& counters);
void EntranceRule(int x, int y, ScanCounters& counters);
// A falling rock or diamond at (x, y) has come down onto the magic wall
// below it.
void MeetMagicWall(int x, int y, ScanCounters& counters);

// --- checks after the pass, in the order the frame calls them ---
void MagicWallActivation(ScanCounters& counters);
void AmoebaChecks(ScanCounters& counters);

// --- used by the cave set-up and the game-second handler ---
void SetEnemyStartDirection(int x, int y);
void GiveDripCountdown(int x, int y);
// Every amoeba cell becomes `tile` (rock or diamond) at rest; the amoeba
// sound stops and the amoeba counts as gone.
void AmoebaTurnsInto(TileCode tile);
// An explosion to empty space (31) or to diamonds (57) centred on (x, y).
void Explode(int x, int y, TileCode first_stage);

// --- small helpers the rules share ---
constexpr int StepX(int direction) {
  return direction == kRight ? 1 : direction == kLeft ? -1 : 0;
}
constexpr int StepY(int direction) {
  return direction == kDown ? 1 : direction == kUp ? -1 : 0;
}
constexpr bool IsRockOrDiamond(TileCode t) {
  return t == tile::kRock || t == tile::kDiamond;
}
// Writes one cell of the planes; a cell beyond them is left alone, so rules
// may aim at any neighbour of a border cell.
void SetCell(int x, int y, TileCode t, uint8_t state, bool mark_moved);
// Sound 20.
void PlayRockSound();
// One of 12..14, drawn at random; starting one marks all three, so at most
// one diamond sound starts in a scan.
void PlayDiamondSound();

}  // namespace qz
