// Rock, diamond and hero. (The rules arrive with the cave-rules work.)
#include "game/scan.hpp"

namespace qz {

void RockOrDiamondRule(int, int, ScanCounters&) {}
void HeroRule(int, int, ScanCounters& counters) { ++counters.hero_count; }

}  // namespace qz
