// Practice from a snapshot: F5 in a cave keeps the whole game as it stands
// (the cave, the session, the random streams, the clocks' counts) and F9
// puts it back at once, as often as the player likes, with nothing in the
// way: no question, no uncovering. A snapshot lives as long as its cave
// does. A game that went back once is a practice game from then on: the
// status line says so, its score never reaches the high-score table and
// its caves never become a best run.
#pragma once

#include <cstdint>

#include "platform/window.hpp"

namespace qz {

inline constexpr int kSnapshotKey = vk::kF5;
inline constexpr int kBackToSnapshotKey = vk::kF9;
// How long the status line marks a snapshot taken or gone back to.
inline constexpr uint32_t kPracticeMarkMs = 1000;

// The key of this loop pass, before the cave's own key handling: true when
// it was one of the two keys (used up here, whether or not it could act).
// Call without CaveLock(), on the loop's thread.
bool PracticeKey(int32_t key);
// The two keys' work: false when the cave is not at a moment to keep (or
// there is nothing to go back to), with nothing changed.
bool TakeSnapshot();
bool BackToSnapshot();
bool HasSnapshot();

// The player went back to a snapshot in this game.
bool PracticeGame();
// A game begins: `practice` for one that is practice from its start (the
// replay of a practice game's cave).
void BeginPracticeGame(bool practice);
// A cave begins or starts again: the snapshot of the one before goes.
void PracticeCaveBegins();
// The cave ends: its snapshot goes.
void ForgetSnapshot();

enum class PracticeMark : uint8_t { kNone, kTaken, kBack };
// The mark the status line shows in this frame.
PracticeMark PracticeMarkNow();

// The rec_flag bits for the recording of the cave being played.
uint8_t PracticeRecordingFlags();

}  // namespace qz
