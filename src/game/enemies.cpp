// Squares, butterflies and explosions. (The rules arrive with the cave-rules work.)
#include "game/scan.hpp"

namespace qz {

void EnemyRule(int, int, ScanCounters&) {}
void ExplosionStageRule(int, int, ScanCounters&) {}
void SetEnemyStartDirection(int, int) {}
void Explode(int, int, TileCode) {}

}  // namespace qz
