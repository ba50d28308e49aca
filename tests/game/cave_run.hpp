// What the tests of the whole-cave view and of practice share: a fresh
// virtual-time host with the session's clock running, keys held and let go
// at given moments, and the recording of a cave played, played back.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "base/cave_format.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "platform/window.hpp"
#include "resources/recordings.hpp"
#include "test_host.hpp"

namespace qz::testing {

// A cave of `width` x `height` cells of sand inside a border of block, the
// rest of the record as the default cave has it.
inline CaveRecord BorderedSandCave(int32_t width, int32_t height) {
  CaveRecord r = DefaultCaveRecord();
  r.width = width;
  r.height = height;
  for (int x = 1; x <= width; ++x)
    for (int y = 1; y <= height; ++y)
      r.map[CellIndex(x, y)] = x == 1 || y == 1 || x == width || y == height
                                   ? tile::kBlock
                                   : tile::kSand;
  return r;
}

struct CaveHost {
  ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;

  explicit CaveHost(uint32_t time_of_day) {
    host.SetStartTimeOfDay(time_of_day);
    host.SetRecordSound(false);
    host.SetTimeLimit(20 * 60 * 1000);
    InitSoundTable();
    EXPECT_EQ(StartTickClock(512), 0);
    input = InputState{};
  }
  // A key going down (or up) at `at`, as a player holding it gives it.
  void Hold(uint32_t at, int key, bool down) {
    host.AddEvent(
        at, {down ? HostEventType::kKeyDown : HostEventType::kKeyUp, key});
  }
};

// The recording of the last cave that ended while this lives.
class KeptRecording {
 public:
  KeptRecording() {
    Last().reset();
    SetRecordingSink(&kSink);
  }
  ~KeptRecording() { SetRecordingSink(nullptr); }
  const std::optional<Recording>& recording() const { return Last(); }

 private:
  static std::optional<Recording>& Last() {
    static std::optional<Recording> last;
    return last;
  }
  static inline const RecordingSink kSink{
      nullptr, [](const Recording& r) { Last() = r; }};
};

// Plays `r` back (with the keyboard let go) and expects it to end as it
// was recorded: every tile, the score, the lives and the time left.
inline void ExpectPlaysBackAsRecorded(const Recording& r) {
  input = InputState{};
  PlayRecording(r, false);
  EXPECT_EQ(grid.tiles, r.end_tiles);
  EXPECT_EQ(session.score, r.end_score);
  EXPECT_EQ(session.lives, r.end_lives);
  EXPECT_EQ(session.time_left, r.end_time_left);
}

}  // namespace qz::testing
