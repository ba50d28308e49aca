#include "game/random.hpp"

#include "platform/host.hpp"

namespace qz {
namespace {
thread_local uint32_t g_seed = 0;
}

void RandomizeSeed() { g_seed = TheHost().UtcMillisOfDay(); }

uint32_t RandomBelow(uint32_t n) {
  g_seed = g_seed * 134775813u + 1u;
  return static_cast<uint32_t>((uint64_t{g_seed} * n) >> 32);
}

void SetRandomSeed(uint32_t seed) { g_seed = seed; }
uint32_t RandomSeed() { return g_seed; }

}  // namespace qz
