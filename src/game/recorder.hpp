// Capture and playback of a cave's inputs, at the places they enter the
// game: the clock read of RandomizeSeed, the key the session's loop takes,
// the held keys each scan sees, and the 20-tick steps of the session's
// clock that place a key between the timer handlers. Playing the same
// inputs into the same loop gives the same cave, frame for frame on the
// virtual-time host.
#pragma once

#include <cstdint>

#include "resources/recordings.hpp"

namespace qz {

// Where finished recordings go while the real game runs; nothing is
// captured while none is installed.
struct RecordingSink {
  void (*game_begins)() = nullptr;  // PlayCaves is entered
  void (*cave_ended)(const Recording&) = nullptr;
};
void SetRecordingSink(const RecordingSink* sink);

// --- the session's side (main thread) ---
void TapGameBegins();
// Before anything of the cave's set-up, with the session as it starts.
void TapCaveBegins(const CaveRecord& cave);
// Takes the key the loop pass handles, if any.
bool TapNextKey(int32_t* key);
// Takes the scans asked for that may run now.
int32_t TapTakeScans();
// Right before each scan, under the cave lock.
void TapBeforeScan();
// The cave has ended; `completed`: through the exit; `life_lost`: by a
// lost life.
void TapCaveEnds(bool completed, bool life_lost);
// First in every AnimationTick (tick thread): the tick thread's generator
// is noted, or set, as the cave begins.
void TapAnimationTick();
// Every BonusTick, whatever the state (tick thread).
void TapTimerStep();
// The window is closing in the middle of a cave: keep what was captured.
void TapAbandon();
// Whether the uncovering sound still plays, as the uncovering scan asks.
bool TapUncoverSoundBusy();
// The reading RandomizeSeed takes the seed from.
uint32_t TapClockReading();

// --- playback ---
// Plays `recording` through the session's loop until its cave ends or the
// viewer leaves (Esc, F12); Pause pauses. `mark`: blink "REPLAY" on it.
void PlayRecording(const Recording& recording, bool mark);
bool PlaybackActive();
// "REPLAY" is to be drawn in this frame.
bool ReplayMarkVisible();
// For the tool: the viewer left before the end.
bool PlaybackLeftEarly();

}  // namespace qz
