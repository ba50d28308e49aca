// Amoeba, slime, magic wall, expanding wall, entrance. (The rules arrive
// with the cave-rules work.)
#include "game/scan.hpp"
#include "game/session.hpp"

namespace qz {

void AmoebaRule(int, int, ScanCounters&) {}
void SlimeRule(int, int, ScanCounters&) {}
void MagicWallRule(int, int, ScanCounters&) {}
void ExpandingWallRule(int, int, ScanCounters&) {}
void MagicWallActivation(ScanCounters&) {}
void AmoebaChecks(ScanCounters&) {}
void GiveDripCountdown(int, int) {}
void AmoebaTurnsInto(TileCode) {}

void EntranceRule(int x, int y, ScanCounters& counters) {
  uint8_t& t = grid.Tile(x, y);
  if (t == tile::kEntrance4) {
    t = tile::kHero;
    session.game_state = kPlaying;
  } else if (session.game_state == kEntering) {
    ++t;
  }
  ++counters.hero_count;
}

}  // namespace qz
