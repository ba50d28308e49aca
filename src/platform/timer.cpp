#include "platform/timer.hpp"

#include "platform/host.hpp"

namespace qz {
namespace {

SoftTimer g_slots[kSoftTimerSlots];
std::atomic<uint32_t> g_clock_id{0};
int32_t g_period_ms = 0;
// The host's source ticks every millisecond; slower rates skip host ticks.
int32_t g_ms_into_tick = 0;

}  // namespace

int StartTickClock(int32_t rate) {
  if (g_clock_id.load() != 0) return timer_code::kRunning;
  if (rate > 1000 || rate < 1) return timer_code::kBadRate;
  for (SoftTimer& s : g_slots) s.in_use.store(0, std::memory_order_release);
  g_period_ms = 1000 / rate;
  g_ms_into_tick = 0;
  const uint32_t id = TheHost().StartPeriodic(&TickHandler);
  if (id == 0) return timer_code::kSetEvent;
  g_clock_id.store(id);
  return timer_code::kOk;
}

int StopTickClock() {
  const uint32_t id = g_clock_id.load();
  if (id == 0) return timer_code::kNotRunning;
  if (!TheHost().StopPeriodic(id)) return timer_code::kKillEvent;
  g_clock_id.store(0);
  return timer_code::kOk;
}

int SetSoftTimer(int32_t slot, int32_t period, TimerHandler handler) {
  if (g_clock_id.load() == 0) return timer_code::kNotRunning;
  if (slot < 1 || slot > kSoftTimerSlots) return timer_code::kBadSlot;
  SoftTimer& s = g_slots[slot - 1];
  s.period.store(period, std::memory_order_relaxed);
  s.countdown.store(period, std::memory_order_relaxed);
  s.busy.store(0, std::memory_order_relaxed);
  s.handler.store(handler, std::memory_order_relaxed);
  s.enabled.store(0, std::memory_order_release);
  s.in_use.store(1, std::memory_order_release);
  return timer_code::kOk;
}

int EnableSoftTimer(int32_t slot, bool on) {
  if (g_clock_id.load() == 0) return timer_code::kNotRunning;
  SoftTimer& s = g_slots[slot - 1];
  if (s.in_use.load(std::memory_order_acquire) == 0) return timer_code::kSlotFree;
  s.enabled.store(on ? 1 : 0, std::memory_order_release);
  return timer_code::kOk;
}

int FreeSoftTimer(int32_t slot) {
  if (g_clock_id.load() == 0) return timer_code::kNotRunning;
  SoftTimer& s = g_slots[slot - 1];
  if (s.in_use.load(std::memory_order_acquire) == 0) return timer_code::kSlotFree;
  s.in_use.store(0, std::memory_order_release);
  return timer_code::kOk;
}

bool TickClockRunning() { return g_clock_id.load() != 0; }
int32_t TickPeriodMs() { return g_period_ms; }
const SoftTimer& SoftTimerSlot(int32_t slot) { return g_slots[slot - 1]; }

void TickHandler(uint32_t id) {
  if (id != g_clock_id.load(std::memory_order_acquire)) return;
  if (++g_ms_into_tick < g_period_ms) return;
  g_ms_into_tick = 0;
  for (SoftTimer& s : g_slots) {
    if (s.in_use.load(std::memory_order_acquire) == 0 ||
        s.enabled.load(std::memory_order_acquire) == 0)
      continue;
    const int32_t left = s.countdown.load(std::memory_order_relaxed) - 1;
    if (left != 0) {
      s.countdown.store(left, std::memory_order_relaxed);
      continue;
    }
    s.countdown.store(s.period.load(std::memory_order_relaxed),
                      std::memory_order_relaxed);
    // A handler still running when its next period comes loses that call
    // rather than queueing it.
    if (s.busy.load(std::memory_order_acquire) != 0) continue;
    s.busy.store(1, std::memory_order_release);
    if (TimerHandler h = s.handler.load(std::memory_order_relaxed)) h();
    s.busy.store(0, std::memory_order_release);
  }
}

}  // namespace qz
