#include "platform/timer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/headless_host.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

std::vector<uint32_t> g_fired;
void RecordFire() { g_fired.push_back(TheHost().Ticks()); }

struct TimerTest : ::testing::Test {
  testing::ScopedHeadlessHost scoped;
  void SetUp() override { g_fired.clear(); }
};

TEST_F(TimerTest, ErrorCodesBeforeAndWhileRunning) {
  EXPECT_EQ(SetSoftTimer(1, 4, &RecordFire), timer_code::kNotRunning);
  EXPECT_EQ(EnableSoftTimer(1, true), timer_code::kNotRunning);
  EXPECT_EQ(FreeSoftTimer(1), timer_code::kNotRunning);
  EXPECT_EQ(StopTickClock(), timer_code::kNotRunning);
  EXPECT_EQ(StartTickClock(0), timer_code::kBadRate);
  EXPECT_EQ(StartTickClock(1001), timer_code::kBadRate);
  ASSERT_EQ(StartTickClock(512), timer_code::kOk);
  EXPECT_EQ(TickPeriodMs(), 1);
  EXPECT_EQ(StartTickClock(512), timer_code::kRunning);
  EXPECT_EQ(SetSoftTimer(0, 4, &RecordFire), timer_code::kBadSlot);
  EXPECT_EQ(SetSoftTimer(65, 4, &RecordFire), timer_code::kBadSlot);
  EXPECT_EQ(EnableSoftTimer(3, true), timer_code::kSlotFree);
  EXPECT_EQ(FreeSoftTimer(3), timer_code::kSlotFree);
  EXPECT_EQ(SetSoftTimer(64, 4, &RecordFire), timer_code::kOk);
  EXPECT_EQ(FreeSoftTimer(64), timer_code::kOk);
  EXPECT_EQ(FreeSoftTimer(64), timer_code::kSlotFree);
  EXPECT_EQ(StopTickClock(), timer_code::kOk);
  EXPECT_EQ(StopTickClock(), timer_code::kNotRunning);
}

TEST_F(TimerTest, SlowRatesGiveLongerTicks) {
  ASSERT_EQ(StartTickClock(3), timer_code::kOk);
  EXPECT_EQ(TickPeriodMs(), 333);
  SetSoftTimer(1, 2, &RecordFire);
  EnableSoftTimer(1, true);
  scoped.host.Sleep(1000);
  EXPECT_EQ(g_fired, (std::vector<uint32_t>{666}));
}

TEST_F(TimerTest, EnabledSlotFiresEveryPeriodAndResumesItsCountdown) {
  ASSERT_EQ(StartTickClock(512), timer_code::kOk);
  SetSoftTimer(5, 4, &RecordFire);
  SetSoftTimer(6, 4, &RecordFire);  // set but never enabled
  scoped.host.Sleep(10);
  EXPECT_TRUE(g_fired.empty());
  EnableSoftTimer(5, true);  // at tick 10
  scoped.host.Sleep(10);
  EXPECT_EQ(g_fired, (std::vector<uint32_t>{14, 18}));
  // Two ticks left when disabled: it fires two ticks after coming back.
  EnableSoftTimer(5, false);
  scoped.host.Sleep(50);
  g_fired.clear();
  EnableSoftTimer(5, true);  // at tick 70
  scoped.host.Sleep(7);
  EXPECT_EQ(g_fired, (std::vector<uint32_t>{72, 76}));
}

TEST_F(TimerTest, SetWritesFieldsAndStartClearsSlots) {
  ASSERT_EQ(StartTickClock(512), timer_code::kOk);
  SetSoftTimer(7, 9, &RecordFire);
  const SoftTimer& s = SoftTimerSlot(7);
  EXPECT_EQ(s.in_use, 1);
  EXPECT_EQ(s.enabled, 0);
  EXPECT_EQ(s.period, 9);
  EXPECT_EQ(s.countdown, 9);
  StopTickClock();
  EXPECT_EQ(SoftTimerSlot(7).in_use, 1);  // kept until the next start
  StartTickClock(512);
  EXPECT_EQ(SoftTimerSlot(7).in_use, 0);
}

// A handler that is still running when its slot comes due again loses that
// call; the countdown starts over regardless.
int g_reentries = 0;
void SleepsThroughItsNextPeriod() {
  ++g_reentries;
  g_fired.push_back(TheHost().Ticks());
  if (g_reentries == 1) TheHost().Sleep(5);
}

TEST_F(TimerTest, BusyHandlerDropsTheCallThatComesDuringIt) {
  g_reentries = 0;
  ASSERT_EQ(StartTickClock(512), timer_code::kOk);
  SetSoftTimer(2, 3, &SleepsThroughItsNextPeriod);
  EnableSoftTimer(2, true);
  scoped.host.Sleep(9);  // the handler's own sleep makes this end at 14
  // Fired at 3; during its sleep (ticks 4..8) the call due at 6 was dropped.
  EXPECT_EQ(g_fired, (std::vector<uint32_t>{3, 9, 12}));
}

TEST_F(TimerTest, SlotsFireInSlotOrderWithinOneTick) {
  static std::vector<int> order;
  order.clear();
  ASSERT_EQ(StartTickClock(512), timer_code::kOk);
  SetSoftTimer(9, 2, [] { order.push_back(9); });
  SetSoftTimer(3, 2, [] { order.push_back(3); });
  EnableSoftTimer(9, true);
  EnableSoftTimer(3, true);
  scoped.host.Sleep(2);
  EXPECT_EQ(order, (std::vector<int>{3, 9}));
}

// Frees its own slot: the free must not wait for the handler doing it.
void FreesItself() {
  g_fired.push_back(0);
  FreeSoftTimer(11);
}

TEST_F(TimerTest, AHandlerMayFreeItsOwnSlot) {
  ASSERT_EQ(StartTickClock(512), timer_code::kOk);
  SetSoftTimer(11, 2, &FreesItself);
  EnableSoftTimer(11, true);
  scoped.host.Sleep(10);
  EXPECT_EQ(g_fired.size(), 1u);
  EXPECT_EQ(SoftTimerSlot(11).in_use, 0);
}

std::atomic<int> g_calls{0};
std::atomic<bool> g_in_handler{false};
std::atomic<bool> g_handler_done{false};

void SlowHandler() {
  g_in_handler = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  g_handler_done = true;
  g_calls += 1;
}

void FreesItselfOnTheTickThread() {
  g_calls += 1;
  FreeSoftTimer(12);
}

// With the real timer thread: a free waits out the handler already under
// way, and a handler freeing its own slot there does not hang the clock.
TEST(TimerThreadTest, FreeReturnsOnlyOnceARunningHandlerHasFinished) {
  HeadlessHost host(HeadlessHost::Clock::kReal);
  InstallHost(&host);
  ASSERT_EQ(StartTickClock(512), timer_code::kOk);
  g_calls = 0;
  g_in_handler = false;
  g_handler_done = false;
  SetSoftTimer(12, 1, &SlowHandler);
  EnableSoftTimer(12, true);
  while (!g_in_handler) std::this_thread::yield();
  EXPECT_EQ(FreeSoftTimer(12), timer_code::kOk);
  EXPECT_TRUE(g_handler_done);
  const int calls = g_calls;
  host.Sleep(20);
  EXPECT_EQ(g_calls, calls);  // and nothing is called after

  g_calls = 0;
  SetSoftTimer(12, 2, &FreesItselfOnTheTickThread);
  EnableSoftTimer(12, true);
  while (SoftTimerSlot(12).in_use != 0) std::this_thread::yield();
  host.Sleep(20);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(StopTickClock(), timer_code::kOk);
  InstallHost(nullptr);
}

}  // namespace
}  // namespace qz
