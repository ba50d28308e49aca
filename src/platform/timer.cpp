#include "platform/timer.hpp"

#include <algorithm>
#include <climits>
#include <thread>

#include "platform/host.hpp"

namespace qz {
namespace {

struct TickClock {
  SoftTimer slots[kSoftTimerSlots];
  std::atomic<uint32_t> id{0};  // the host's periodic source; 0: stopped
  int32_t period_ms = 0;
  // The host's source ticks every millisecond; slower rates skip host ticks.
  // Atomic: a game taken as a snapshot reads it while the tick thread runs.
  std::atomic<int32_t> ms_into_tick{0};
  // Slots above the highest ever set since the start are all free: the
  // walks stop there (most screens use the first few).
  std::atomic<int32_t> top{0};
  // Slots whose handler needs no loop pass after it (on a jumping clock).
  uint8_t quiet[kSoftTimerSlots] = {};
  // Walks of the table under way, and walks finished (WaitOutTickWalk).
  std::atomic<int32_t> walking{0};
  std::atomic<uint32_t> walks{0};
  // Counts every change of the table made on the loop's thread (settings,
  // countdowns put back, ticks passed, walks), so that a stretch run from
  // copies of the countdowns sees a handler that changed the table. The
  // tick thread's walks leave it alone: one thread writes it.
  std::atomic<uint32_t> edits{0};
};
TickClock tick_clock;

void NoteEdit() {
  tick_clock.edits.store(tick_clock.edits.load(std::memory_order_relaxed) + 1,
                         std::memory_order_relaxed);
}
// The main thread both asks for a wake and takes it (in its Sleep).
struct Wake {
  bool asked = false;
  uint32_t at = 0;
};
Wake wake;
// Set while this thread walks the table: a handler that frees a slot (its
// own, say) must not wait for a handler to finish, least of all itself.
thread_local bool t_walking = false;

}  // namespace

int StartTickClock(int32_t rate) {
  if (tick_clock.id.load() != 0) return timer_code::kRunning;
  if (rate > 1000 || rate < 1) return timer_code::kBadRate;
  for (SoftTimer& s : tick_clock.slots)
    s.in_use.store(0, std::memory_order_release);
  tick_clock.period_ms = 1000 / rate;
  tick_clock.ms_into_tick = 0;
  tick_clock.top.store(0);
  NoteEdit();
  const uint32_t id = TheHost().StartPeriodic(&TickHandler);
  if (id == 0) return timer_code::kSetEvent;
  tick_clock.id.store(id);
  return timer_code::kOk;
}

int StopTickClock() {
  const uint32_t id = tick_clock.id.load();
  if (id == 0) return timer_code::kNotRunning;
  if (!TheHost().StopPeriodic(id)) return timer_code::kKillEvent;
  tick_clock.id.store(0);
  NoteEdit();
  return timer_code::kOk;
}

int SetSoftTimer(int32_t slot, int32_t period, TimerHandler handler) {
  if (tick_clock.id.load() == 0) return timer_code::kNotRunning;
  if (slot < 1 || slot > kSoftTimerSlots) return timer_code::kBadSlot;
  SoftTimer& s = tick_clock.slots[slot - 1];
  s.period.store(period, std::memory_order_relaxed);
  s.countdown.store(period, std::memory_order_relaxed);
  s.busy.store(0, std::memory_order_relaxed);
  s.handler.store(handler, std::memory_order_relaxed);
  s.enabled.store(0, std::memory_order_release);
  if (slot > tick_clock.top.load()) tick_clock.top.store(slot);
  tick_clock.quiet[slot - 1] = 0;
  s.in_use.store(1, std::memory_order_release);
  NoteEdit();
  return timer_code::kOk;
}

int EnableSoftTimer(int32_t slot, bool on) {
  if (tick_clock.id.load() == 0) return timer_code::kNotRunning;
  SoftTimer& s = tick_clock.slots[slot - 1];
  if (s.in_use.load(std::memory_order_acquire) == 0)
    return timer_code::kSlotFree;
  s.enabled.store(on ? 1 : 0, std::memory_order_release);
  NoteEdit();
  return timer_code::kOk;
}

int FreeSoftTimer(int32_t slot) {
  if (tick_clock.id.load() == 0) return timer_code::kNotRunning;
  SoftTimer& s = tick_clock.slots[slot - 1];
  if (s.in_use.load(std::memory_order_acquire) == 0)
    return timer_code::kSlotFree;
  // Callers free a slot to release or rewrite what its handler touches, so
  // a handler already under way is waited out. The walk marks a slot busy
  // before it looks at the in-use flag again, and we clear that flag before
  // looking at busy: one of the two always sees the other (both in the
  // single total order), so no call can start after this returns.
  s.in_use.store(0, std::memory_order_seq_cst);
  NoteEdit();
  if (!t_walking)
    while (s.busy.load(std::memory_order_seq_cst) != 0)
      std::this_thread::yield();
  return timer_code::kOk;
}

void WaitOutTickWalk() {
  if (t_walking) return;  // a handler's own walk cannot be waited for
  // Either this look sees a walk that began, or that walk's look at the
  // enabled flags sees the slots the caller disabled: the fences put both
  // in one order.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (tick_clock.walking.load(std::memory_order_seq_cst) == 0) return;
  const uint32_t seen = tick_clock.walks.load(std::memory_order_acquire);
  while (tick_clock.walking.load(std::memory_order_acquire) != 0 &&
         tick_clock.walks.load(std::memory_order_acquire) == seen)
    std::this_thread::yield();
}

bool TickClockRunning() { return tick_clock.id.load() != 0; }
int32_t TickPeriodMs() { return tick_clock.period_ms; }
const SoftTimer& SoftTimerSlot(int32_t slot) {
  return tick_clock.slots[slot - 1];
}

// Slots above the highest one set are free and never walked: their counts
// are neither taken (they stay 0 in the copy) nor put back.
TickCounts CaptureTickCounts() {
  TickCounts counts;
  const int32_t top = tick_clock.top.load(std::memory_order_acquire);
  for (int i = 0; i < top; ++i) {
    const SoftTimer& s = tick_clock.slots[i];
    counts.countdown[i] = s.countdown.load(std::memory_order_relaxed);
    counts.busy[i] = s.busy.load(std::memory_order_acquire);
  }
  counts.ms_into_tick = tick_clock.ms_into_tick;
  return counts;
}

void RestoreTickCounts(const TickCounts& counts) {
  const int32_t top = tick_clock.top.load(std::memory_order_acquire);
  for (int i = 0; i < top; ++i) {
    SoftTimer& s = tick_clock.slots[i];
    s.countdown.store(counts.countdown[i], std::memory_order_relaxed);
    s.busy.store(counts.busy[i], std::memory_order_release);
  }
  // On the thread that walks the table (a virtual clock's): no fence.
  tick_clock.ms_into_tick.store(counts.ms_into_tick, std::memory_order_relaxed);
  NoteEdit();
}

void RestoreCountdowns(const TickCounts& counts, int32_t first, int32_t last) {
  for (int32_t slot = std::max(first, 1);
       slot <= std::min(last, kSoftTimerSlots); ++slot)
    tick_clock.slots[slot - 1].countdown.store(counts.countdown[slot - 1],
                                               std::memory_order_relaxed);
  NoteEdit();
}

namespace {

// Calls `f` on every slot that is set and enabled, up to the highest set.
template <typename F>
void ForEachRunningSlot(F&& f) {
  const int32_t top = tick_clock.top.load(std::memory_order_acquire);
  for (int32_t i = 0; i < top; ++i) {
    SoftTimer& s = tick_clock.slots[i];
    if (s.in_use.load(std::memory_order_acquire) != 0 &&
        s.enabled.load(std::memory_order_acquire) != 0)
      f(s);
  }
}

// Ticks from now to the walk of the table that follows.
int64_t FirstWalk() {
  const int64_t period = std::max<int32_t>(tick_clock.period_ms, 1);
  return std::max<int64_t>(1, period - tick_clock.ms_into_tick);
}

// Calls the handler of slot `s`, whose countdown has just come to 0.
template <bool marked>
void CallDue(SoftTimer& s) {
  // A handler still running when its next period comes loses that call
  // rather than queueing it.
  // On the loop's own thread no other thread frees a slot or walks the
  // table meanwhile: the flag is only this thread's (a handler that sleeps
  // walks again inside), and needs no locked exchange.
  if constexpr (marked) {
    uint8_t idle = 0;
    if (!s.busy.compare_exchange_strong(idle, 1, std::memory_order_seq_cst))
      return;
  } else {
    if (s.busy.load(std::memory_order_relaxed) != 0) return;
    s.busy.store(1, std::memory_order_relaxed);
  }
  // Freed since the first look: FreeSoftTimer may already have returned.
  if (s.in_use.load(std::memory_order_seq_cst) != 0) {
    if (TimerHandler h = s.handler.load(std::memory_order_relaxed)) h();
  }
  s.busy.store(0, std::memory_order_release);
}

// One walk's turn for the slots from index `from` on.
template <bool marked>
void WalkSlots(int32_t from) {
  const int32_t top = tick_clock.top.load(std::memory_order_acquire);
  for (int32_t i = from; i < top; ++i) {
    SoftTimer& s = tick_clock.slots[i];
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
    CallDue<marked>(s);
  }
}

// `marked`: the walk is marked for WaitOutTickWalk, which another thread may
// be in; a walk on the loop's own thread needs no marks.
template <bool marked>
void Walk(uint32_t id) {
  if (id != tick_clock.id.load(std::memory_order_acquire)) return;
  if constexpr (marked) {
    if (++tick_clock.ms_into_tick < tick_clock.period_ms) return;
    tick_clock.ms_into_tick = 0;
  } else {
    NoteEdit();
    // Only this thread counts the part of a tick: no locked increment.
    const int32_t into =
        tick_clock.ms_into_tick.load(std::memory_order_relaxed);
    if (into + 1 < tick_clock.period_ms) {
      tick_clock.ms_into_tick.store(into + 1, std::memory_order_relaxed);
      return;
    }
    tick_clock.ms_into_tick.store(0, std::memory_order_relaxed);
  }
  // A handler that sleeps on the virtual clock walks the table again inside
  // this walk; the inner walk must not end the outer one's mark.
  const bool was_walking = t_walking;
  t_walking = true;
  if constexpr (marked) {
    tick_clock.walking.fetch_add(1, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
  }
  WalkSlots<marked>(0);
  if constexpr (marked) {
    tick_clock.walks.fetch_add(1, std::memory_order_release);
    tick_clock.walking.fetch_sub(1, std::memory_order_release);
  }
  t_walking = was_walking;
}

}  // namespace

void TickHandler(uint32_t id) { Walk<true>(id); }

void TickOnLoopThread(uint32_t id) { Walk<false>(id); }

void SetSoftTimerWakes(int32_t slot, bool wakes) {
  if (slot >= 1 && slot <= kSoftTimerSlots)
    tick_clock.quiet[slot - 1] = wakes ? 0 : 1;
}

uint32_t TicksUntilHandler(uint32_t most, bool waking_only) {
  const int64_t period = std::max<int32_t>(tick_clock.period_ms, 1);
  // The walk of the table comes at the tick that brings ms_into_tick up to
  // the period, then every period after it.
  const int64_t first = FirstWalk();
  int64_t best = most;
  ForEachRunningSlot([&](const SoftTimer& s) {
    if (waking_only && tick_clock.quiet[&s - tick_clock.slots] != 0) return;
    // A countdown at or below 0 steps away from 0 and never calls.
    const int32_t countdown = s.countdown.load(std::memory_order_relaxed);
    if (countdown > 0) best = std::min(best, first + (countdown - 1) * period);
  });
  return static_cast<uint32_t>(best);
}

void PassQuietTicks(uint32_t ms) {
  NoteEdit();
  const int32_t period = std::max<int32_t>(tick_clock.period_ms, 1);
  const int64_t first = FirstWalk();
  // The thread that passes the ticks is the one that walks the table.
  if (ms < first) {
    tick_clock.ms_into_tick.store(
        tick_clock.ms_into_tick.load(std::memory_order_relaxed) +
            static_cast<int32_t>(ms),
        std::memory_order_relaxed);
    return;
  }
  const int64_t walks = 1 + (ms - first) / period;
  tick_clock.ms_into_tick.store(static_cast<int32_t>((ms - first) % period),
                                std::memory_order_relaxed);
  ForEachRunningSlot([&](SoftTimer& s) {
    s.countdown.store(static_cast<int32_t>(
                          s.countdown.load(std::memory_order_relaxed) - walks),
                      std::memory_order_relaxed);
  });
}

namespace {

// A stretch as the walks of the table would run it, for any clock.
void RunQuietStretchWalking(uint32_t id, uint32_t ms, uint32_t* clock) {
  const int64_t period = std::max<int32_t>(tick_clock.period_ms, 1);
  while (ms > 0) {
    // The tick of the first walk that calls a handler, as TicksUntilHandler
    // finds it, in one look at the table.
    const int64_t first = FirstWalk();
    int64_t next = int64_t{ms} + 1;
    ForEachRunningSlot([&](const SoftTimer& s) {
      const int32_t countdown = s.countdown.load(std::memory_order_relaxed);
      if (countdown > 0)
        next = std::min(next, first + (countdown - 1) * period);
    });
    if (next > ms) {
      PassQuietTicks(ms);
      *clock += ms;
      return;
    }
    PassQuietTicks(static_cast<uint32_t>(next - 1));
    *clock += static_cast<uint32_t>(next);
    Walk<false>(id);
    ms -= static_cast<uint32_t>(next);
  }
}

// The same for a clock that walks the table every millisecond (the game's),
// from copies of the running slots' countdowns: the ticks in which nothing
// falls due are counted off at once, and the handlers that do are called
// in the walk's order, with the table as the walk would leave it at each.
// A handler that changes the table hands the rest back to the walks.
void RunQuietStretchEveryTick(uint32_t id, uint32_t ms, uint32_t* clock) {
  NoteEdit();
  struct Running {
    SoftTimer* slot;
    int32_t countdown;
  };
  Running run[kSoftTimerSlots];
  int n = 0;
  const auto gather = [&] {
    n = 0;
    ForEachRunningSlot([&](SoftTimer& s) {
      run[n++] = {&s, s.countdown.load(std::memory_order_relaxed)};
    });
  };
  gather();
  while (true) {
    int32_t next = INT32_MAX;
    for (int j = 0; j < n; ++j)
      if (run[j].countdown > 0) next = std::min(next, run[j].countdown);
    if (next == INT32_MAX || static_cast<uint32_t>(next) > ms) {
      for (int j = 0; j < n; ++j)
        run[j].slot->countdown.store(
            run[j].countdown - static_cast<int32_t>(ms),
            std::memory_order_relaxed);
      *clock += ms;
      return;
    }
    *clock += static_cast<uint32_t>(next);
    ms -= static_cast<uint32_t>(next);
    for (int j = 0; j < n; ++j) run[j].countdown -= next;
    // The walk of this tick.
    const bool was_walking = t_walking;
    t_walking = true;
    bool edited = false;
    for (int j = 0; j < n && !edited; ++j) {
      if (run[j].countdown != 0) continue;
      SoftTimer& s = *run[j].slot;
      run[j].countdown = s.period.load(std::memory_order_relaxed);
      // The slots before this one have had their turn, those after it not.
      for (int k = 0; k < n; ++k)
        run[k].slot->countdown.store(run[k].countdown + (k > j ? 1 : 0),
                                     std::memory_order_relaxed);
      const uint32_t edits = tick_clock.edits.load(std::memory_order_relaxed);
      CallDue<false>(s);
      if (tick_clock.edits.load(std::memory_order_relaxed) != edits) {
        WalkSlots<false>(static_cast<int32_t>(&s - tick_clock.slots) + 1);
        edited = true;
      }
    }
    t_walking = was_walking;
    if (edited) {
      if (tick_clock.period_ms != 1 ||
          id != tick_clock.id.load(std::memory_order_acquire)) {
        RunQuietStretchWalking(id, ms, clock);
        return;
      }
      gather();
    }
  }
}

}  // namespace

void RunQuietStretch(uint32_t id, uint32_t ms, uint32_t* clock) {
  if (tick_clock.period_ms == 1 &&
      id == tick_clock.id.load(std::memory_order_acquire))
    RunQuietStretchEveryTick(id, ms, clock);
  else
    RunQuietStretchWalking(id, ms, clock);
}

void WakeBy(uint32_t tick) {
  if (!wake.asked || static_cast<int32_t>(tick - wake.at) < 0) wake.at = tick;
  wake.asked = true;
}

PendingWake CapturePendingWake() { return {wake.asked, wake.at}; }

void RestorePendingWake(const PendingWake& pending) {
  wake.asked = pending.asked;
  wake.at = pending.at;
}

bool TakeWake(uint32_t* tick) {
  if (!wake.asked) return false;
  wake.asked = false;
  *tick = wake.at;
  return true;
}

}  // namespace qz
