// The game's random generator: a 32-bit linear congruential seed per thread,
// so the timer thread's idle animations never disturb the cave scan's draws.
#pragma once

#include <cstdint>

namespace qz {

// Seeds the calling thread's generator from the host's UTC time of day (ms).
void RandomizeSeed();
// The same, unless the calling thread's generator was seeded before.
void RandomizeSeedOnce();
// 0..n-1 (0 for n == 0); the seed advances either way.
uint32_t RandomBelow(uint32_t n);
void SetRandomSeed(uint32_t seed);
uint32_t RandomSeed();

// One thread's generator.
struct RandomState {
  uint32_t seed = 0;
  bool seeded = false;
  bool operator==(const RandomState&) const = default;
};
// The calling thread's generator and the tick thread's copy that a host on a
// virtual clock swaps in for the tick handlers (see platform/tick_thread.hpp):
// together, every draw a game on that clock makes.
struct RandomStreams {
  RandomState own;
  RandomState tick;
  bool operator==(const RandomStreams&) const = default;
};
RandomStreams CaptureRandomStreams();
void RestoreRandomStreams(const RandomStreams& streams);

}  // namespace qz
