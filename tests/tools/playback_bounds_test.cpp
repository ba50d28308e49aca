// Playback waits only as long as the game could have recorded: a long pause
// plays back shortened yet ends as recorded, a display loss the file says
// lasted weeks is left at once with Esc, and quarvel-tool ends or refuses
// every damaged recording in good time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/program_run.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "platform/display.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "resources/pack_loaders.hpp"
#include "resources/recording_files.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

using testing::InState;
using testing::Playing;

constexpr uint32_t kPauseMs = 5 * testing::kMinute;

struct PlaybackBounds : testing::ProgramRun {
  // A cave of the first built-in episode with a five-minute pause in the
  // middle of its keys, ended by F12, as the game kept it.
  Recording PausedCave() {
    uint32_t paused_at = 0;
    watch = [&] {
      if (paused_at == 0 && InState(kPaused)) paused_at = host.Ticks();
    };
    When(testing::InMenu, vk::kSpace);
    When(Playing, vk::kRight, 0, 700);
    When(Playing, vk::kPause);
    When([&] { return paused_at != 0 && host.Ticks() > paused_at + kPauseMs; },
         vk::kPause);
    When(Playing, vk::kDown, 0, 900);
    When(Playing, vk::kF12);
    When(testing::InMenu, vk::kEscape);
    host.SetTimeLimit(20 * testing::kMinute);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Finished());
    Recording r;
    EXPECT_EQ(LoadRecordingFile(RecordingsFolder() + LastGameFileName(1), &r),
              "");
    return r;
  }
};

// Plays `r` on a host of its own; `esc_when_held`: press Esc as soon as a
// display loss holds the game. Returns the virtual milliseconds it took.
uint32_t PlayBack(const Recording& r, bool esc_when_held,
                  uint32_t* esc_at = nullptr) {
  HeadlessHost host;
  host.SetStartTimeOfDay(9 * 60 * 60 * 1000);
  host.SetTimeLimit(10 * testing::kMinute);
  host.SetRecordSound(false);
  bool pressed = false;
  host.SetOnPump([&] {
    if (esc_when_held && !pressed && DisplayHeld()) {
      pressed = true;
      if (esc_at != nullptr) *esc_at = host.Ticks();
      host.AddKeyPress(host.Ticks(), vk::kEscape, 0, 20);
    }
  });
  InstallHost(&host);
  LoadSounds();
  StartTickClock(512);
  PlayRecording(r, false);
  const uint32_t took = host.Ticks();
  StopTickClock();
  ReleaseSoundCopies();
  InstallHost(nullptr);
  return took;
}

TEST_F(PlaybackBounds, ALongPauseIsShortenedAndTheCaveEndsAsRecorded) {
  const Recording r = PausedCave();
  ASSERT_GT(r.duration_ms, kPauseMs);
  const uint32_t took = PlayBack(r, false);
  EXPECT_LT(took, r.duration_ms - kPauseMs + 2 * testing::kMinute);
  EXPECT_FALSE(PlaybackLeftEarly());
  EXPECT_EQ(grid.tiles, r.end_tiles);
  EXPECT_EQ(session.score, r.end_score);
  EXPECT_EQ(session.lives, r.end_lives);
  EXPECT_EQ(session.time_left, r.end_time_left);
  EXPECT_EQ(session.diamonds_collected, r.end_diamonds);
}

TEST_F(PlaybackBounds, EscLeavesAtOnceWhileADisplayLossHoldsTheGame) {
  Recording r = PausedCave();
  // The display away for 2^31 ms, as a damaged file may say, at the pause.
  auto pause =
      std::find_if(r.keys.begin(), r.keys.end(),
                   [](const RecordedKey& k) { return k.key == vk::kPause; });
  ASSERT_NE(pause, r.keys.end());
  RecordedKey lost = *pause;
  lost.key = rec_event::kDisplayLost;
  RecordedKey back = lost;
  back.key = rec_event::kDisplayBack;
  back.ms += 0x80000000u;
  r.keys.insert(pause, {lost, back});
  uint32_t esc_at = 0;
  const uint32_t took = PlayBack(r, true, &esc_at);
  ASSERT_NE(esc_at, 0u) << "the loss never held the game";
  EXPECT_LT(took - esc_at, 100u);
  EXPECT_TRUE(PlaybackLeftEarly());
}

// Damaged recordings through quarvel-tool replay, each given 20 s.
TEST_F(PlaybackBounds, TheToolEndsOrRefusesEveryDamagedRecordingInTime) {
  if (!std::filesystem::exists(testing::ToolPath()))
    GTEST_SKIP() << "no " << testing::ToolPath();
  const Recording base = PausedCave();
  ASSERT_GT(base.keys.size(), 3u);
  struct Case {
    const char* what;
    void (*damage)(Recording&);
    const char* says;  // nullptr: it plays and ends
  };
  const Case cases[] = {
      {"a display loss whose return lies 2^31 ms later",
       [](Recording& r) {
         RecordedKey lost = r.keys[1];
         lost.key = rec_event::kDisplayLost;
         RecordedKey back = lost;
         back.key = rec_event::kDisplayBack;
         back.ms += 0x80000000u;
         r.keys.insert(r.keys.begin() + 1, {lost, back});
       },
       nullptr},
      {"a key whose moment lies weeks on",
       [](Recording& r) { r.keys[2].ms = 0x7FFFFFFF; }, nullptr},
      {"a key a huge step on", [](Recording& r) { r.keys[2].step = 1u << 31; },
       "damaged"},
      {"a key after the last scan run",
       [](Recording& r) { r.keys.back().scans = r.scans + 1; }, "damaged"},
      {"a recording longer than a day",
       [](Recording& r) { r.duration_ms = 0xFFFFFFF0; }, "damaged"},
      {"a solution whose hero never appears",
       [](Recording& r) {
         r.flags |= rec_flag::kNoEndState | rec_flag::kHeldFromHeroIn;
         r.cave.time = 0;  // no time of its own either
         std::replace(r.cave.map.begin(), r.cave.map.end(), tile::kHero,
                      tile::kSand);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording r = base;
    c.damage(r);
    const std::string file = folder.File("damaged.rec");
    ASSERT_TRUE(SaveRecordingFile(file, r));
    const testing::ToolRun run = testing::RunShell(
        "timeout 20 '" + testing::ToolPath() + "' replay '" + file + "' 2>&1");
    if (c.says == nullptr) {
      EXPECT_EQ(run.status, 0) << run.out;
      EXPECT_NE(run.out.find("\"matches\""), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.status, 1) << run.out;
      EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
  }
  // A pipe named like a recording is refused without waiting for a writer.
  const std::string pipe = folder.File("pipe.rec");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const testing::ToolRun run = testing::RunShell(
      "timeout 20 '" + testing::ToolPath() + "' replay '" + pipe + "' 2>&1");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("not a regular file"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qz
