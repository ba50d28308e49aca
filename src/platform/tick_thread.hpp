// What the tick handlers keep per thread, for a host that runs them on its
// caller's thread.
//
// In the real program the tick handlers run on a thread of their own, so
// whatever they keep per thread (the random generator's state) is theirs and
// never disturbs the main thread's: the hero's idle fidgeting draws from
// another generator than the cave scan. The headless host in virtual time runs
// the handlers on the main thread; it wraps each tick in a TickThreadStandIn,
// which swaps in the copies that the tick thread would have, so the same seed
// and moves end a cave alike in both.
//
// The floor that owns such state hands the platform its two functions once,
// from a static initialiser, before any host runs.
#pragma once

namespace qz {

struct TickThreadLocal {
  void (*swap)() = nullptr;   // exchanges the calling thread's value and the
                              // tick thread's copy
  void (*fresh)() = nullptr;  // the copy as a newly started thread has it
};

// False when the table is full (a programming error, checked by a test).
bool AddTickThreadLocal(TickThreadLocal local);

// A new tick thread starts: every copy goes back to what a new thread has.
void FreshTickThread();

// While one lives, the calling thread sees the tick thread's copies.
class TickThreadStandIn {
 public:
  TickThreadStandIn();
  ~TickThreadStandIn();
  TickThreadStandIn(const TickThreadStandIn&) = delete;
  TickThreadStandIn& operator=(const TickThreadStandIn&) = delete;
};

}  // namespace qz
