// The cave scan: one step of the running cave's simulation. The frame lives
// in scan.cpp; the rules of the single elements are spread over
// objects.cpp (rock, diamond, hero), enemies.cpp and elements.cpp.
#pragma once

#include "game/tiles.hpp"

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

}  // namespace qz
