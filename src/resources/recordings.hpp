// Recordings of caves played: what went into one attempt at a cave (its
// record, the state it started from, every clock reading, key and held key)
// and how it ended, as the bytes of a ".rec" file. docs/recordings.md gives
// the layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/lzhuf.hpp"
#include "base/tiles.hpp"

namespace qz {

inline constexpr char kRecordingSignature[] = "QUARVELZINTRECRD";
// Raised whenever the content changes shape; older files keep loading.
// 2: a display loss is followed by the moment the display came back.
inline constexpr uint32_t kRecordingVersion = 2;
// Signature, version, packed length.
inline constexpr size_t kRecordingHeaderBytes = 24;
// Nothing a player makes comes near this; it bounds what a damaged or
// hostile file can make the loader allocate.
inline constexpr uint32_t kMaxRecordingContent = 8u << 20;
// The largest file the content can come in: the header, then the packed
// stream of the largest content.
inline constexpr size_t kMaxRecordingFile =
    kRecordingHeaderBytes + MaxPackedStreamBytes(kMaxRecordingContent);
// No cave is played for a whole day; a recording that says so is damaged
// (and its playback would never end).
inline constexpr uint32_t kLongestRecordingMs = 24u * 60 * 60 * 1000;

// Events that are not keys of the queue but count as inputs all the same.
// A display loss's `ms` is the moment the game was held; the kDisplayBack
// right after it (from version 2) is the moment the display came back.
namespace rec_event {
inline constexpr int32_t kDisplayLost = 0x10001;
inline constexpr int32_t kDisplayBack = 0x10002;
}  // namespace rec_event

// Held keys as one scan saw them, one bit each.
namespace held {
inline constexpr uint8_t kLeft = 1;
inline constexpr uint8_t kUp = 2;
inline constexpr uint8_t kRight = 4;
inline constexpr uint8_t kDown = 8;
inline constexpr uint8_t kSpace = 16;
}  // namespace held

namespace rec_flag {
// Clock readings are not listed: the reading before scan k (from 0) is
// clock_base + clock_step * k, as on a host whose scans run on time.
inline constexpr uint8_t kDerivedClock = 1;
// The held keys begin with the first scan after the hero has come in
// rather than with the cave's first scan.
inline constexpr uint8_t kHeldFromHeroIn = 2;
// No end state is kept: only `end` says how the run is meant to end.
inline constexpr uint8_t kNoEndState = 4;
// A practice game's: the player went back to a snapshot in this cave or an
// earlier one of the game. Never a cave's best run.
inline constexpr uint8_t kPractice = 8;
// The game was practice already as this cave began.
inline constexpr uint8_t kPracticeFromStart = 16;
}  // namespace rec_flag

// How the attempt ended.
enum class RecordingEnd : uint8_t {
  kUnknown = 0,    // no end stored (a built-in solution)
  kCompleted = 1,  // through the exit, the bonus counted
  kLifeLost = 2,   // the hero lost, out of time, Esc
  kLeft = 3,       // F11 and Y, F12, game over, the window closed
};

// A key, or one of rec_event, taken by the game: `step` counts the cave's
// 20-tick steps that had passed, `scans` the scans that had run, `ms` the
// host's milliseconds since the cave began (which place it between frames).
struct RecordedKey {
  uint32_t step = 0;
  uint32_t scans = 0;
  int32_t key = 0;
  uint32_t ms = 0;
  friend bool operator==(const RecordedKey&, const RecordedKey&) = default;
};

struct Recording {
  CaveRecord cave;
  // The session as the cave began.
  int32_t cave_number = 1;
  int32_t lives = 3;
  int32_t score = 0;
  int32_t next_bonus_score = 500;
  int32_t scroll_x = 0;
  int32_t scroll_y = 0;
  uint8_t test_mode = 0;
  uint8_t flags = 0;
  uint32_t clock_base = 0;
  uint32_t clock_step = 0;
  // The scan that found the uncovering sound over (it decides when the
  // cover falls, from the clock); 0: not known, the sound decides.
  uint32_t uncover_scans = 0;
  // What the view's animation stood at (its counters, then the hero's idle
  // mode, which also draws from the generator): the frames follow from it.
  std::array<int32_t, 12> animation{};
  // The tick thread's generator as the cave began (the hero's fidgeting).
  uint32_t tick_seed = 0;
  // Seconds since 1970 (UTC) when the cave began; 0 when unknown.
  int64_t date = 0;

  std::vector<uint32_t> clock;  // every RandomizeSeed reading, in order
  std::vector<RecordedKey> keys;
  std::vector<uint8_t> held;  // one per scan, `held` bits

  // How it ended: what replaying it must arrive at.
  RecordingEnd end = RecordingEnd::kUnknown;
  uint32_t duration_ms = 0;
  uint32_t scans = 0;
  int32_t end_score = 0;
  int32_t end_lives = 0;
  int32_t end_time_left = 0;
  int32_t end_diamonds = 0;
  Plane end_tiles{};

  // Points gained in this cave alone.
  int32_t CaveScore() const { return end_score - score; }
  friend bool operator==(const Recording&, const Recording&) = default;
};

std::vector<uint8_t> EncodeRecording(const Recording& recording);
// "" on success; otherwise a sentence for the player and `out` untouched.
std::string DecodeRecording(const uint8_t* data, size_t size, Recording* out);

// Does `candidate` beat `kept` as the best run of their cave? Only completed
// runs of a game played straight count: more points in the cave first, then
// less time.
bool BetterRun(const Recording& candidate, const Recording& kept);
// Whether `run` may be a best run at all: completed, and not practice.
bool CountsAsBestRun(const Recording& run);

// The name part a cave's best run is kept under: a digest of its record, so
// the same cave finds its best whatever file it came from.
std::string CaveKey(const CaveRecord& cave);

// The built-in solutions, from the pack build: the recording of the cave
// whose CaveKey is `key`, or false.
bool FindBuiltInRecording(const std::string& key, Recording* out);
// Every built-in recording's bytes, for the tool and the tests.
std::vector<std::vector<uint8_t>> BuiltInRecordingFiles();

// The table the pack build writes: u32 count, then per recording u32 size
// and its file bytes.
std::vector<uint8_t> EncodeRecordingTable(
    const std::vector<std::vector<uint8_t>>& files);
bool DecodeRecordingTable(const uint8_t* data, size_t size,
                          std::vector<std::vector<uint8_t>>* files);

}  // namespace qz
