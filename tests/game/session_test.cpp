// The session through the real PlayCaves loop on the virtual-time host.
#include "game/session.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/display.hpp"
#include "platform/sound.hpp"
#include "platform/window.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

constexpr uint32_t kMinute = 60 * 1000;

// A cave of sand with a hero and an exit, in which nothing moves by itself. It needs five diamonds
// and holds none, so tests that leave through the exit call StartExitBonus themselves.
CaveRecord SmallCave(int32_t time = 100) {
  CaveRecord r;
  r.time = time;
  r.diamonds_needed = 5;
  r.diamond_points = 10;
  r.bonus_points = 15;
  r.width = 20;
  r.height = 14;
  r.color_scheme = 0x010B08;
  for (int x = 1; x <= 20; ++x)
    for (int y = 1; y <= 14; ++y) r.map[CellIndex(x, y)] = tile::kSand;
  r.map[CellIndex(3, 3)] = tile::kHero;
  r.map[CellIndex(15, 10)] = tile::kExit;
  return r;
}

// Drives a session: `step` runs at every PumpMessages and may press keys.
struct SessionTest : ::testing::Test {
  testing::ScopedHeadlessHost scoped;
  // Refers into scoped, so it has to be declared after it.
  HeadlessHost& host = scoped.host;
  std::function<void()> step;
  std::map<uint8_t, uint32_t> first_time_in;  // GameState -> first tick seen

  void SetUp() override {
    InitSoundTable();
    ASSERT_EQ(StartTickClock(512), 0);
    for (auto& cave : episode.caves) cave = SmallCave();
    host.SetTimeLimit(30 * kMinute);
    host.SetOnPump([this] {
      // emplace keeps the first entry for a state, so later pumps do not move its time. It runs
      // before step, which can therefore look up the state it is in.
      first_time_in.emplace(session.game_state.load(), host.Ticks());
      if (step) step();
    });
  }

  uint8_t state() const { return session.game_state; }
  void Press(int key) { host.AddKeyPress(host.Ticks(), key); }
  // In the tests here the result is true when the game is over (Y after F11, no lives left, last
  // cave done) and false after F12 or at the end of a test-mode run.
  bool Play(int cave, bool test_mode = false) {
    session.cave_number = cave;
    return PlayCaves(cave, test_mode);
  }
  int CountSound(int sound, SoundAction action) const {
    int n = 0;
    for (const auto& c : host.sound_log())
      if (c.sound == sound && c.action == action) ++n;
    return n;
  }
};

TEST_F(SessionTest, CaveStartsUncoversWaitsThreeGameSecondsAndLetsTheHeroIn) {
  step = [this] {
    if (state() == kPlaying) Press(vk::kF12);
  };
  EXPECT_FALSE(Play(1));
  // Silent uncovering ends with the first scan (160 ticks); the wait counts
  // three game seconds of 1200 ticks; then four entrance stages, one a scan.
  EXPECT_EQ(first_time_in.at(kUncovering), 1u);
  EXPECT_NEAR(first_time_in.at(kWaiting), 161, 2);
  EXPECT_NEAR(first_time_in.at(kEntering), 3601, 2);
  // Scans fall at 1 + 160 * k, so the first one after 3601 is at 3681 and the fourth at 4161.
  EXPECT_NEAR(first_time_in.at(kPlaying), 4161, 2);
  EXPECT_EQ(CountSound(snd::kLevelInit2, SoundAction::kPlay), 1);
  EXPECT_EQ(CountSound(snd::kStartEnd, SoundAction::kPlay), 1);
  EXPECT_EQ(grid.Tile(3, 3), tile::kHero);
  EXPECT_EQ(grid.Tile(21, 1), tile::kBlock);
  EXPECT_EQ(session.facing, kRight);  // hero left of the middle
}

TEST_F(SessionTest, IntermissionWaitsOneSecondAndScansTwiceAsOften) {
  step = [this] {
    if (state() == kPlaying) Press(vk::kF12);
  };
  EXPECT_FALSE(Play(17));
  EXPECT_NEAR(first_time_in.at(kWaiting), 81, 2);
  EXPECT_NEAR(first_time_in.at(kEntering), 1201, 2);
  // 1201 is itself a scan tick (1 + 15 * 80). The fourth stage falls at 1441 or 1521, depending on
  // whether that scan counts, so the tolerance is one period of 80 plus the usual 2.
  EXPECT_NEAR(first_time_in.at(kPlaying), 1201 + 320, 82);
  EXPECT_EQ(session.lives, 4);  // an intermission brings a life
}

TEST_F(SessionTest, PauseStopsTheClockAndEndGameAsksFirst) {
  int phase = 0;
  uint32_t paused_at = 0;
  int32_t time_when_paused = 0;
  step = [&] {
    const uint32_t now = host.Ticks();
    // step runs at every pump, so each case waits for its state, presses once and moves phase on.
    // A key is thus sent only after the previous one has taken effect.
    switch (phase) {
      case 0:
        if (state() == kPlaying) Press(vk::kPause), phase = 1;
        break;
      case 1:
        if (state() == kPaused)
          paused_at = now, time_when_paused = session.time_left, phase = 2;
        break;
      case 2:
        // 5000 ticks are more than four game seconds of 1200, so a clock still running would show.
        if (now > paused_at + 5000) {
          EXPECT_EQ(session.time_left, time_when_paused);
          Press(vk::kPause), phase = 3;
        }
        break;
      case 3:
        if (state() == kPlaying) Press(vk::kF11), phase = 4;
        break;
      case 4:
        if (state() == kConfirmEnd) Press('N'), phase = 5;
        break;
      case 5:
        if (state() == kPlaying) Press(vk::kF11), phase = 6;
        break;
      case 6:
        if (state() == kConfirmEnd) Press('Y'), phase = 7;
        break;
    }
  };
  EXPECT_TRUE(Play(1));
  EXPECT_EQ(phase, 7);
}

// For keyboards without a Pause key; P means nothing else in a cave.
TEST_F(SessionTest, PPausesAndResumesLikePause) {
  const struct {
    uint8_t when;
    int key;
    uint8_t then;
  } steps[] = {
      {kPlaying, 'P', kPaused},          {kPaused, vk::kPause, kPlaying},
      {kPlaying, vk::kPause, kPaused},   {kPaused, 'P', kPlaying},
      {kPlaying, vk::kF11, kConfirmEnd}, {kConfirmEnd, 'P', kConfirmEnd},
      {kConfirmEnd, 'Y', kConfirmEnd},
  };
  // Index of the entry in progress. An entry is pressed once when its state comes up and checked
  // 500 ticks later, with waiting telling the two halves apart. The Y of the last entry ends the
  // session before its check, so next stops at 6 of 7.
  size_t next = 0;
  bool waiting = false;
  uint32_t pressed_at = 0;
  bool in_cave_seen = false;
  step = [&] {
    // Sampled during play, because in_cave is back to 0 once Play returns.
    in_cave_seen = in_cave_seen || session.in_cave != 0;
    if (next >= std::size(steps)) return;
    if (!waiting && state() == steps[next].when) {
      Press(steps[next].key);
      pressed_at = host.Ticks();
      waiting = true;
    } else if (waiting && host.Ticks() > pressed_at + 500) {
      EXPECT_EQ(state(), steps[next].then) << "step " << next;
      waiting = false;
      ++next;
    }
  };
  EXPECT_TRUE(Play(1));
  EXPECT_EQ(next, std::size(steps) - 1);  // Y ended the game
  EXPECT_TRUE(in_cave_seen);
  EXPECT_EQ(session.in_cave, 0);
}

TEST_F(SessionTest, OnlyTheFirstOfSeveralQueuedKeysActs) {
  int phase = 0;
  uint32_t queued_at = 0;
  step = [&] {
    if (phase == 0 && state() == kPlaying) {
      // Three keys arrived between two passes; the F12 among them must not
      // end the game.
      input.queue[0] = vk::kLeft;
      input.queue[1] = vk::kRight;
      input.queue[2] = vk::kF12;
      input.count = 3;
      queued_at = host.Ticks();
      phase = 1;
    } else if (phase == 1 && host.Ticks() > queued_at + 20) {
      // The keys behind the first are dropped, not kept for later passes: the count goes from 3 to
      // 0 and only the left arrow has acted.
      EXPECT_EQ(input.count, 0);
      EXPECT_EQ(session.last_direction, kLeft);
      Press(vk::kF12);
      phase = 2;
    }
  };
  EXPECT_FALSE(Play(1));
  EXPECT_EQ(phase, 2);
}

TEST_F(SessionTest, LosingLivesRestartsTheCaveUntilGameOver) {
  int restarts = 0;
  bool was_playing = false;
  step = [&] {
    // was_playing allows one Escape per life; it is cleared when the cave uncovers again. Lives go
    // 3, 2, 1, 0, which makes two restarts and then the game over.
    if (state() == kPlaying && !was_playing) {
      was_playing = true;
      Press(vk::kEscape);
    } else if (state() == kUncovering && was_playing) {
      was_playing = false;
      ++restarts;
    } else if (state() == kGameOver) {
      EXPECT_EQ(session.lives, 0);
      Press(vk::kSpace);
    }
  };
  EXPECT_TRUE(Play(2));
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(session.cave_number, 2);
}

TEST_F(SessionTest, IntermissionLossMovesOnAndTestModeEndsAtOnce) {
  int phase = 0;
  step = [&] {
    if (phase == 0 && state() == kPlaying) Press(vk::kEscape), phase = 1;
    // Losing intermission 17 leads on to cave 5, so F12 must wait for that number; kPlaying alone
    // could still be the intermission.
    if (phase == 1 && session.cave_number == 5 && state() == kPlaying)
      Press(vk::kF12), phase = 2;
  };
  EXPECT_FALSE(Play(17));
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(session.lives, 4);  // no life lost, the intermission's one kept

  phase = 0;
  step = [&] {
    if (phase == 0 && state() == kPlaying) Press(vk::kEscape), phase = 1;
  };
  EXPECT_FALSE(Play(3, /*test_mode=*/true));
  EXPECT_EQ(session.lives, 3);
  EXPECT_EQ(session.cave_number, 3);
}

TEST_F(SessionTest, TimeRunsOutWithSpokenSecondsAndSpaceCostsALife) {
  for (auto& cave : episode.caves) cave = SmallCave(/*time=*/4);
  int phase = 0;
  step = [&] {
    if (phase == 0 && state() == kOutOfTime) {
      EXPECT_EQ(session.time_left, 0);
      Press(vk::kSpace), phase = 1;
    } else if (phase == 1 && state() == kPlaying) {
      EXPECT_EQ(session.lives, 2);
      // Pressed as soon as the second try is playing, before its clock gets down to 3 again. The
      // spoken seconds 3, 2 and 1 are therefore counted from the first try alone.
      Press(vk::kF12), phase = 2;
    }
  };
  EXPECT_FALSE(Play(1));
  EXPECT_EQ(phase, 2);
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(CountSound(s, SoundAction::kPlay), 1) << s;
}

TEST_F(SessionTest, ExitBonusCountsDownThenTheEpisodeEndsWithLivesBonus) {
  for (auto& cave : episode.caves) cave = SmallCave(/*time=*/100);
  bool entered = false;
  int32_t time_at_exit = 0;
  step = [&] {
    if (!entered && state() == kPlaying) {
      // The lock keeps a scan from coming between reading the time and starting the bonus, so
      // time_at_exit is exactly what the bonus counts down from.
      std::lock_guard<std::mutex> lock(CaveLock());
      time_at_exit = session.time_left;
      StartExitBonus();  // as a hero stepping into the open exit does
      entered = true;
    }
  };
  // X4 is the last cave: the bonus, two game seconds, then 500 a life.
  EXPECT_TRUE(Play(20));
  // Also keeps the division by time_at_exit below away from zero.
  ASSERT_GT(time_at_exit, 90);
  EXPECT_EQ(session.lives, 4);
  // One point for each second left and 500 for each life: 100 seconds would give 100 + 2000 =
  // 2100.
  EXPECT_EQ(session.score, time_at_exit + 4 * 500);
  EXPECT_EQ(CountSound(snd::kCountdownLoop, SoundAction::kPlayLoop), 1);
  std::vector<int> freqs;
  for (const auto& c : host.sound_log())
    if (c.sound == snd::kCountdownLoop && c.action == SoundAction::kFrequency)
      freqs.push_back(c.frequency);
  // The pitch falls by an equal step for each second counted. With 100 seconds left the step is
  // 4025 / 100 = 40, giving 101 settings from 11025 down to 7025. The minimum of 20 would matter
  // only from 202 seconds up.
  const int step_hz = 4025 / time_at_exit;
  ASSERT_EQ(static_cast<int>(freqs.size()), time_at_exit + 1);
  EXPECT_EQ(freqs.front(), 11025);
  EXPECT_EQ(freqs.back(), 11025 - time_at_exit * std::max(step_hz, 20));
  // Sound s speaks second s, and the countdown passes each of the last nine once.
  for (int s = 1; s <= 9; ++s)
    EXPECT_EQ(CountSound(s, SoundAction::kPlay), 1) << s;
}

// Space or Enter in the count: the points of the steps still to come at
// once, the lives their 500-point marks bring, and on to the end as the
// count itself goes.
TEST_F(SessionTest, SkippingTheCountGivesWhatTheWholeCountGives) {
  struct Outcome {
    int32_t score, lives, next_bonus, time_left;
    uint32_t count_took;  // ticks from the exit to the count's end
    int loop_steps;       // pitch changes of the countdown loop
  };
  auto run = [&](int32_t time_left, int32_t score, int skip_key) {
    host.ClearSoundLog();
    first_time_in.clear();
    uint32_t exit_at = 0;
    bool entered = false;
    step = [&] {
      if (entered || state() != kPlaying) return;
      std::lock_guard<std::mutex> lock(CaveLock());
      session.time_left = time_left;
      session.score = score;
      session.lives = 3;
      session.next_bonus_score = 500;
      StartExitBonus();
      exit_at = host.Ticks();
      entered = true;
      if (skip_key != 0) Press(skip_key);
    };
    EXPECT_FALSE(Play(1, /*test_mode=*/true));
    Outcome o{session.score,
              session.lives,
              session.next_bonus_score,
              session.time_left,
              first_time_in.at(kExitDone) - exit_at,
              0};
    for (const auto& c : host.sound_log())
      if (c.sound == snd::kCountdownLoop && c.action == SoundAction::kFrequency)
        ++o.loop_steps;
    return o;
  };
  const struct {
    int32_t time_left, score;
    int key;
  } cases[] = {{0, 0, vk::kSpace},
               {1, 0, vk::kReturn},
               {2, 40, vk::kSpace},
               {9, 0, vk::kReturn},
               {137, 0, vk::kSpace},
               {510, 495, vk::kSpace}};  // two marks crossed: two lives
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time_left);
    const Outcome counted = run(c.time_left, c.score, 0);
    const Outcome skipped = run(c.time_left, c.score, c.key);
    EXPECT_EQ(skipped.score, counted.score);
    EXPECT_EQ(skipped.score, c.score + std::max(c.time_left, 1));
    EXPECT_EQ(skipped.lives, counted.lives);
    EXPECT_EQ(skipped.next_bonus, counted.next_bonus);
    EXPECT_EQ(skipped.time_left, 0);
    if (c.time_left > 2) {
      EXPECT_LT(skipped.count_took, 100u);
      EXPECT_LT(skipped.loop_steps, counted.loop_steps);
      EXPECT_GE(CountSound(snd::kCountdownLoop, SoundAction::kStop), 1);
    }
  }
  EXPECT_EQ(run(510, 495, vk::kSpace).lives, 5);
}

TEST_F(SessionTest, TestModeEndsAfterTheExitInsteadOfMovingOn) {
  bool entered = false;
  step = [&] {
    if (!entered && state() == kPlaying) {
      std::lock_guard<std::mutex> lock(CaveLock());
      StartExitBonus();
      entered = true;
    }
  };
  EXPECT_FALSE(Play(4, /*test_mode=*/true));
  EXPECT_EQ(session.cave_number, 4);
  // The map holds a state at most once, so this says that kExitDone was reached: the bonus ran its
  // course before the session ended.
  EXPECT_EQ(first_time_in.count(kExitDone), 1u);
}

TEST_F(SessionTest, HeldArrowKeepsDirectionAndReleaseStopsAtTheNextScan) {
  int phase = 0;
  uint32_t released_at = 0;
  step = [&] {
    const uint32_t now = host.Ticks();
    if (phase == 0 && state() == kPlaying) {
      HostEvent down;
      down.type = HostEventType::kKeyDown;
      down.key = vk::kDown;
      host.AddEvent(now, down);
      phase = 1;
    } else if (phase == 1 && now > first_time_in.at(kPlaying) + 1000) {
      // About six scans of 160 ticks have gone by with no further key event, so the direction
      // lasts as long as the key is down.
      EXPECT_EQ(session.direction, kDown);
      HostEvent up;
      up.type = HostEventType::kKeyUp;
      up.key = vk::kDown;
      host.AddEvent(now, up);
      released_at = now;
      // The next phase waits 200 ticks, longer than one scan period, so that a scan has seen the
      // key up.
      phase = 2;
    } else if (phase == 2 && now > released_at + 200) {
      EXPECT_EQ(session.direction, 0);
      Press(vk::kF12);
      phase = 3;
    }
  };
  EXPECT_FALSE(Play(1));
  EXPECT_EQ(phase, 3);
}

// Alt-Tab away from the game for 20 s with a square on its way to the
// hero, in full screen and in a window: the cave stands still meanwhile, on
// the return the scans the tick counted while away do not all run at once,
// and the cave waits paused, as after the Pause key, until the player
// resumes.
TEST_F(SessionTest, TheCaveStandsStillWhileTheFocusIsAwayAndWaitsPaused) {
  for (const bool fullscreen : {true, false}) {
    SCOPED_TRACE(fullscreen ? "full screen" : "window");
    host.SetFullscreen(fullscreen);
    CaveRecord r = SmallCave(/*time=*/100);
    r.width = 40;
    for (int x = 1; x <= 40; ++x)
      for (int y = 1; y <= 14; ++y) r.map[CellIndex(x, y)] = tile::kSand;
    r.map[CellIndex(3, 3)] = tile::kHero;
    // A corridor: the square runs to its far end, turns and comes back
    // along it to the hero, some sixty scans in all.
    for (int x = 4; x <= 38; ++x) r.map[CellIndex(x, 3)] = tile::kEmpty;
    r.map[CellIndex(14, 3)] = tile::kSquareUp + 1;  // heading right
    for (auto& cave : episode.caves) cave = r;
    SetPauseTarget(&session.game_state);

    constexpr uint32_t kAway = 20000;
    int phase = 0;
    uint32_t back_at = 0;
    int32_t time_left = 0;
    int32_t score = 0;
    step = [&] {
      const uint32_t now = host.Ticks();
      if (phase == 0 && state() == kPlaying) {
        HostEvent e;
        e.type = HostEventType::kFocusLost;
        host.AddEvent(now, e);
        e.type = HostEventType::kFocusBack;
        host.AddEvent(now + kAway, e);
        back_at = now + kAway;
        time_left = session.time_left;
        score = session.score;
        phase = 1;
      } else if (phase == 1 && now > back_at) {
        phase = 2;
      } else if (phase == 2 && now >= back_at + 2500) {
        EXPECT_EQ(state(), kPaused);
        EXPECT_EQ(grid.Tile(3, 3), tile::kHero);
        // No game second went by while away, nor since.
        EXPECT_GE(session.time_left, time_left - 1);
        EXPECT_EQ(session.score, score);
        Press('P');
        phase = 3;
      } else if (phase == 3 && state() == kPlaying) {
        Press(vk::kF12);
        phase = 4;
      }
    };
    EXPECT_FALSE(Play(1));
    SetPauseTarget(nullptr);
    EXPECT_EQ(phase, 4);
  }
  host.SetFullscreen(true);
}

TEST(AddScoreTest, EveryFiveHundredPointsGiveOneLifeAndAFlash) {
  // AddScore works on the global session, so the fields it uses are set here, not taken from
  // whatever test ran before.
  session.score = 0;
  session.lives = 3;
  session.next_bonus_score = 500;
  session.bonus_flash = 0;
  AddScore(499);
  EXPECT_EQ(session.lives, 3);
  // Reaching the mark is enough: 499 + 1 = 500 gives the life.
  AddScore(1);
  EXPECT_EQ(session.lives, 4);
  EXPECT_EQ(session.bonus_flash, 5);
  EXPECT_EQ(session.next_bonus_score, 1000);
  AddScore(1200);  // two marks crossed in one call still give one life
  EXPECT_EQ(session.lives, 5);
  // The score is now 1700, already past this mark, because a call moves the mark by a single 500.
  EXPECT_EQ(session.next_bonus_score, 1500);
}

}  // namespace
}  // namespace qz
