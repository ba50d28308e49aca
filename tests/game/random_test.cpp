#include "game/random.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "platform/tick_thread.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

TEST(RandomTest, SeedZeroGivesZeroAndLeavesOne) {
  SetRandomSeed(0);
  EXPECT_EQ(RandomBelow(10), 0u);
  EXPECT_EQ(RandomSeed(), 1u);
  // n = 0 still advances the seed.
  EXPECT_EQ(RandomBelow(0), 0u);
  EXPECT_EQ(RandomSeed(), 134775814u);
}

TEST(RandomTest, ResultIsTheUpperHalfOfSeedTimesN) {
  SetRandomSeed(0xFFFFFFFFu);
  const uint32_t seed = 0xFFFFFFFFu * 134775813u + 1u;
  // The stepped seed is 4160191484, which scales to 968.
  EXPECT_EQ(RandomBelow(1000),
            static_cast<uint32_t>((uint64_t{seed} * 1000) >> 32));
  for (int i = 0; i < 1000; ++i) EXPECT_LT(RandomBelow(7), 7u);
}

TEST(RandomTest, RandomizeSeedTakesTheTimeOfDayAndIsPerThread) {
  testing::ScopedHeadlessHost scoped;
  scoped.host.SetStartTimeOfDay(((13 * 60 + 5) * 60 + 7) * 1000 + 250);
  scoped.host.Sleep(3);
  RandomizeSeed();
  // 13:05:07.250 is 47107250 ms after midnight, and the Sleep adds 3.
  EXPECT_EQ(RandomSeed(), 47107253u);
  uint32_t other_thread_seed = 1;
  std::thread([&] { other_thread_seed = RandomSeed(); }).join();
  EXPECT_EQ(other_thread_seed, 0u);
}

TEST(RandomTest, ATickThreadStandInDrawsFromTheTickThreadsOwnGenerator) {
  SetRandomSeed(77);
  FreshTickThread();
  uint32_t first_tick_seed = 0;
  {
    const TickThreadStandIn stand_in;
    EXPECT_EQ(RandomSeed(), 0u);  // as a new thread starts
    RandomBelow(10);
    first_tick_seed = RandomSeed();
  }
  EXPECT_EQ(RandomSeed(), 77u);
  {
    const TickThreadStandIn stand_in;
    EXPECT_EQ(RandomSeed(), first_tick_seed);  // the tick thread's carries on
  }
  FreshTickThread();
  const TickThreadStandIn stand_in;
  EXPECT_EQ(RandomSeed(), 0u);
}

}  // namespace
}  // namespace qz
