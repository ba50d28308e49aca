#include "game/random.hpp"

#include <utility>

#include "game/recorder.hpp"
#include "platform/tick_thread.hpp"

namespace qz {
namespace {

thread_local RandomState g_state;
// The tick thread's state while a host runs the tick handlers on its
// caller's thread (swapped with the caller's for each tick).
RandomState g_tick_copy;

const bool g_registered = AddTickThreadLocal(
    {[] { std::swap(g_state, g_tick_copy); }, [] { g_tick_copy = {}; }});

}  // namespace

// The clock reading passes the recorder, which keeps it or plays one back.
void RandomizeSeed() { g_state = {TapClockReading(), true}; }

void RandomizeSeedOnce() {
  if (!g_state.seeded) RandomizeSeed();
}

uint32_t RandomBelow(uint32_t n) {
  g_state.seed = g_state.seed * 134775813u + 1u;
  return static_cast<uint32_t>((uint64_t{g_state.seed} * n) >> 32);
}

void SetRandomSeed(uint32_t seed) { g_state = {seed, true}; }
uint32_t RandomSeed() { return g_state.seed; }

RandomStreams CaptureRandomStreams() { return {g_state, g_tick_copy}; }

void RestoreRandomStreams(const RandomStreams& streams) {
  g_state = streams.own;
  g_tick_copy = streams.tick;
}

}  // namespace qz
