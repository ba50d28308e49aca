// The tick clock and its 64 software timer slots. One periodic source from
// the host ticks every millisecond; each enabled slot counts down and calls
// its handler when its period has elapsed.
#pragma once

#include <atomic>
#include <cstdint>

namespace qz {

using TimerHandler = void (*)();

inline constexpr int kSoftTimerSlots = 64;

namespace timer_code {
inline constexpr int kOk = 0;
inline constexpr int kNoCaps = 40;
inline constexpr int kBeginPeriod = 41;
inline constexpr int kSetEvent = 42;
inline constexpr int kNotRunning = 43;
inline constexpr int kKillEvent = 44;
inline constexpr int kEndPeriod = 45;
inline constexpr int kBadSlot = 46;
inline constexpr int kSlotFree = 47;
inline constexpr int kRunning = 48;
inline constexpr int kBadRate = 52;
}  // namespace timer_code

// Field order as the timer contract gives it. The in-use and enabled flags
// publish the other fields (release on write, acquire on read).
struct SoftTimer {
  std::atomic<uint8_t> in_use{0};
  std::atomic<uint8_t> enabled{0};
  std::atomic<int32_t> period{0};
  std::atomic<int32_t> countdown{0};
  std::atomic<uint8_t> busy{0};
  std::atomic<TimerHandler> handler{nullptr};
};

int StartTickClock(int32_t rate);
int StopTickClock();
int SetSoftTimer(int32_t slot, int32_t period, TimerHandler handler);
int EnableSoftTimer(int32_t slot, bool on);
// Returns once a handler of the slot that is running has finished (unless
// called from a handler), so never call it holding a lock a handler takes.
int FreeSoftTimer(int32_t slot);

// Returns once a walk of the slot table under way on another thread has
// finished: a slot disabled before the call runs no handler after it
// returns. Never call it holding a lock a handler takes.
void WaitOutTickWalk();

bool TickClockRunning();
// Milliseconds per tick of the running clock (integer part of 1000 / rate).
int32_t TickPeriodMs();
// The slot table, 1-based; exposed for inspection by tests.
const SoftTimer& SoftTimerSlot(int32_t slot);
// What changes from tick to tick while the slots stay set (their countdowns,
// their busy flags, the part of a tick gone by), for snapshots of a running
// game taken and put back on the main thread of a virtual clock.
struct TickCounts {
  int32_t countdown[kSoftTimerSlots] = {};
  uint8_t busy[kSoftTimerSlots] = {};
  int32_t ms_into_tick = 0;
  bool operator==(const TickCounts&) const = default;
};
TickCounts CaptureTickCounts();
void RestoreTickCounts(const TickCounts& counts);
// Puts back only the countdowns of slots `first` to `last`, and none of the
// busy flags: for a game taken back while the tick thread runs, with those
// slots disabled meanwhile (see WaitOutTickWalk).
void RestoreCountdowns(const TickCounts& counts, int32_t first, int32_t last);

// The handler the host calls once per tick with its source's id.
void TickHandler(uint32_t id);
// The same for a host that runs the ticks on the loop's own thread (a
// virtual clock): nothing can be waiting for the walk to end, so the marks
// WaitOutTickWalk reads are left out.
void TickOnLoopThread(uint32_t id);

// For a virtual clock that jumps over the milliseconds in which nothing
// falls due (the loops' passes there would find nothing to do), on the
// thread that runs the handlers.
// The milliseconds from now to the host tick at which a handler is called
// next (1: the very next), or `most` when none is due sooner; with
// `waking_only`, only the handlers of slots that wake the loop count.
uint32_t TicksUntilHandler(uint32_t most, bool waking_only = false);
// Whether a call of the slot's handler needs a pass of the loop after it
// (SetSoftTimer makes every slot wake). A handler that only moves what is
// drawn (an animation, the scroll) can be run by a jumping clock without
// stopping: the passes it skips would have found nothing else to do.
void SetSoftTimerWakes(int32_t slot, bool wakes);
// Lets `ms` host ticks go by in which no handler is due, as that many
// calls of TickHandler would.
void PassQuietTicks(uint32_t ms);
// Lets `ms` host ticks go by on the loop's own thread, as that many calls of
// TickOnLoopThread(id) would, in a stretch where the handlers that fall due
// need no pass of the loop after them: `*clock` (the host's tick count) is
// advanced to each tick before that tick's handlers run.
void RunQuietStretch(uint32_t id, uint32_t ms, uint32_t* clock);
// A loop that waits for a moment of the host's clock (not for a timer or an
// event) asks the clock to stop there; the next Sleep takes the wish.
void WakeBy(uint32_t tick);
// The earliest moment asked for since the last call, if any.
bool TakeWake(uint32_t* tick);
// The moment asked for and not taken yet, as a game on a virtual clock
// keeps it in a snapshot: put back, the game gets the pass it had asked for.
struct PendingWake {
  bool asked = false;
  uint32_t at = 0;
  bool operator==(const PendingWake&) const = default;
};
PendingWake CapturePendingWake();
void RestorePendingWake(const PendingWake& pending);

}  // namespace qz
