// Practice from a snapshot, through the session's own loop on the virtual
// clock: F5 keeps the game, F9 puts it back as it was, and what follows
// plays as it did from the moment kept; a game that went back counts for
// nothing, and its recording plays back as it went.
#include "game/practice.hpp"

#include <gtest/gtest.h>

#include "cave_run.hpp"
#include "game/session.hpp"
#include "game/snapshot.hpp"
#include "game/status_line.hpp"
#include "game/view.hpp"
#include "platform/window.hpp"
#include "resources/recordings.hpp"

namespace qz {
namespace {

// A corridor of diamonds to the exit, rocks below it, an amoeba that draws from
// the random stream as it grows and a square on its rounds.
CaveRecord PracticeCave() {
  CaveRecord r = testing::BorderedSandCave(20, 14);
  r.map[CellIndex(3, 7)] = tile::kHero;
  for (int x = 4; x <= 17; ++x) r.map[CellIndex(x, 7)] = tile::kEmpty;
  // Rocks that come down beside the corridor once the hero digs under them.
  for (int x = 5; x <= 11; x += 3) r.map[CellIndex(x, 9)] = tile::kRock;
  for (int x = 6; x <= 12; x += 2) r.map[CellIndex(x, 7)] = tile::kDiamond;
  r.map[CellIndex(18, 7)] = tile::kExit;
  r.map[CellIndex(10, 11)] = tile::kAmoeba;
  r.map[CellIndex(15, 3)] = tile::kSquare;
  r.amoeba_time = 200;
  r.time = 300;
  r.diamonds_needed = 2;
  r.diamond_points = 10;
  return r;
}

// Everything a snapshot keeps that going back puts back: not the keyboard
// (the player's hands stay where they are), the host's clock or the
// counts the tick clock keeps beside the session's slots.
void ExpectSameGame(const GameSnapshot& a, const GameSnapshot& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.tiles, b.tiles);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.cover, b.cover);
  EXPECT_EQ(a.session, b.session);
  EXPECT_EQ(a.anim, b.anim);
  EXPECT_TRUE(a.random == b.random);
  for (int s = slot::kAnimation; s <= slot::kBonus; ++s)
    EXPECT_EQ(a.tick_counts.countdown[s - 1], b.tick_counts.countdown[s - 1])
        << "slot " << s;
}

struct PracticeTest : ::testing::Test {
  testing::CaveHost cave{30000000};
  HeadlessHost& host = cave.host;

  void SetUp() override {
    for (auto& c : episode.caves) c = PracticeCave();
    session.cave_number = 1;
  }

  void Begin() {
    StartGame(1, false);
    while (session.game_state != kPlaying)
      ASSERT_EQ(GamePass(), CaveOutcome::kNone);
  }
  void Finish() {
    EndCave();
    EndGame();
  }
  void Hold(uint32_t at, int key, bool down) { cave.Hold(at, key, down); }
  void RunFor(uint32_t ms) {
    const uint32_t until = host.Ticks() + ms;
    while (host.Ticks() < until) GamePass();
  }
  // Right for a while (rocks fall, diamonds go), then Down into the sand:
  // every key up again by the end.
  GameSnapshot PlayRoute() {
    const uint32_t t = host.Ticks();
    Hold(t + 1, vk::kRight, true);
    Hold(t + 1700, vk::kRight, false);
    Hold(t + 2100, vk::kDown, true);
    Hold(t + 2600, vk::kDown, false);
    RunFor(4000);
    return CaptureGame();
  }
  void Press(int key) {
    host.AddKeyPress(host.Ticks(), key);
    RunFor(100);
  }
};

TEST_F(PracticeTest, GoingBackPutsTheGameBackAndItPlaysOnAsFromTheMomentKept) {
  Begin();
  RunFor(700);
  ASSERT_TRUE(TakeSnapshot());
  const GameSnapshot taken = CaptureGame();
  EXPECT_FALSE(PracticeGame());

  const GameSnapshot first = PlayRoute();
  ASSERT_NE(first.tiles, taken.tiles);
  ASSERT_NE(first.Get(&Session::score), taken.Get(&Session::score));
  ASSERT_FALSE(first.random == taken.random);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(BackToSnapshot());
    ExpectSameGame(CaptureGame(), taken);
    ExpectSameGame(PlayRoute(), first);
  }
  EXPECT_TRUE(PracticeGame());
  Finish();
}

// The keys themselves, as a player presses them, five times from one
// snapshot; each shows its mark for a moment and no more.
TEST_F(PracticeTest, TheKeysTakeAndGoBackAnyNumberOfTimesWithAShortMark) {
  Begin();
  auto marks = [] {
    ViewState v;
    TakeViewState(&v);
    const StatusLine line = StatusLineTexts(v);
    std::string all;
    for (int i = 0; i < line.count; ++i) all += line.texts[i].text + "|";
    return all;
  };
  EXPECT_EQ(marks().find("o|"), std::string::npos);
  Press(kBackToSnapshotKey);  // nothing to go back to yet
  EXPECT_FALSE(PracticeGame());
  Press(kSnapshotKey);
  ASSERT_TRUE(HasSnapshot());
  EXPECT_NE(marks().find("o|"), std::string::npos);
  const int32_t time_kept = session.time_left;
  RunFor(kPracticeMarkMs);
  EXPECT_EQ(marks().find("o|"), std::string::npos);
  for (int round = 0; round < 5; ++round) {
    RunFor(2500);
    ASSERT_LT(session.time_left, time_kept);
    Press(kBackToSnapshotKey);
    EXPECT_EQ(session.time_left, time_kept) << round;
    EXPECT_NE(marks().find("<|"), std::string::npos);
  }
  EXPECT_TRUE(PracticeGame());
  RunFor(kPracticeMarkMs);
  EXPECT_EQ(marks().find('<'), std::string::npos);
  // Half the time the score's place says what kind of game this is.
  bool said = false;
  for (int i = 0; i < 20 && !said; ++i, RunFor(500))
    said = marks().find("practice") != std::string::npos;
  EXPECT_TRUE(said);
  Finish();
}

// Taking needs a cave under way; a snapshot goes with its cave, so a life
// lost (the cave set up anew) leaves nothing to go back to.
TEST_F(PracticeTest, ASnapshotLivesOnlyWhileItsCaveDoes) {
  int phase = 0;
  host.SetOnPump([&] {
    const uint8_t state = session.game_state;
    if (phase == 0 && state == kUncovering) {
      EXPECT_FALSE(TakeSnapshot());
      phase = 1;
    } else if (phase == 1 && state == kPlaying) {
      EXPECT_TRUE(TakeSnapshot());
      host.AddKeyPress(host.Ticks(), vk::kEscape);  // the cave starts again
      phase = 2;
    } else if (phase == 2 && state == kPlaying && session.lives == 2) {
      EXPECT_FALSE(HasSnapshot());
      EXPECT_FALSE(BackToSnapshot());
      host.AddKeyPress(host.Ticks(), vk::kF12);
      phase = 3;
    }
  });
  EXPECT_FALSE(PlayCaves(1, false));
  EXPECT_EQ(phase, 3);
  EXPECT_FALSE(PracticeGame());
}

TEST_F(PracticeTest, APracticeGameNeverCountsForTheHighScoreTable) {
  for (const bool went_back : {false, true}) {
    SCOPED_TRACE(went_back);
    int phase = 0;
    host.SetOnPump([&] {
      if (phase == 0 && session.game_state == kPlaying) {
        host.AddKeyPress(host.Ticks(), kSnapshotKey);
        phase = 1;
      } else if (phase == 1 && HasSnapshot()) {
        if (went_back) host.AddKeyPress(host.Ticks() + 500, kBackToSnapshotKey);
        host.AddKeyPress(host.Ticks() + 1000, vk::kF11);
        phase = 2;
      } else if (phase == 2 && session.game_state == kConfirmEnd) {
        host.AddKeyPress(host.Ticks(), 'Y');
        phase = 3;
      }
    });
    // F11 and Y end a game that counts, unless it was practice.
    EXPECT_EQ(PlayCaves(1, false), !went_back);
    EXPECT_EQ(phase, 3);
    host.SetOnPump(nullptr);
  }
}

// A practice game's cave is recorded with the keys that went back, and
// plays back to the same end: every tile, the score, the lives, the time.
TEST_F(PracticeTest, APracticeGamesRecordingPlaysBackAsItWent) {
  testing::KeptRecording kept;
  int phase = 0;
  uint32_t at = 0;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    if (phase == 0 && session.game_state == kPlaying) {
      host.AddKeyPress(now, kSnapshotKey);
      Hold(now + 300, vk::kRight, true);
      Hold(now + 1500, vk::kRight, false);
      at = now + 2000, phase = 1;
    } else if (phase == 1 && now >= at) {
      host.AddKeyPress(now, kBackToSnapshotKey);
      Hold(now + 200, vk::kRight, true);
      phase = 2;
    } else if (phase == 2 && session.game_state == kExitBonus) {
      Hold(now, vk::kRight, false);
      host.AddKeyPress(now + 30, vk::kSpace);  // and the count skipped
      phase = 3;
    }
  });
  session.cave_number = 1;
  PlayCaves(1, true);
  host.SetOnPump(nullptr);
  ASSERT_EQ(phase, 3);
  ASSERT_TRUE(kept.recording().has_value());
  const Recording rec = *kept.recording();
  EXPECT_EQ(rec.end, RecordingEnd::kCompleted);
  EXPECT_NE(rec.flags & rec_flag::kPractice, 0);
  EXPECT_EQ(rec.flags & rec_flag::kPracticeFromStart, 0);
  EXPECT_FALSE(CountsAsBestRun(rec));
  Recording straight = rec;
  straight.flags = 0;
  EXPECT_FALSE(BetterRun(rec, straight));

  testing::ExpectPlaysBackAsRecorded(rec);
  EXPECT_TRUE(PracticeGame());
}

// The caves after the one that went back are practice from their start:
// they say so before the hero comes in, their recordings say so, and their
// playback is practice from its first frame.
TEST_F(PracticeTest, TheNextCaveIsPracticeFromItsStart) {
  testing::KeptRecording kept;
  int phase = 0;
  std::string introduction;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    if (phase == 0 && session.game_state == kPlaying) {
      host.AddKeyPress(now, kSnapshotKey);
      host.AddKeyPress(now + 300, kBackToSnapshotKey);
      Hold(now + 500, vk::kRight, true);
      phase = 1;
    } else if (phase == 1 && session.cave_number == 2) {
      Hold(now, vk::kRight, false);
      phase = 2;
    } else if (phase == 2 && session.game_state == kWaiting) {
      ViewState v;
      TakeViewState(&v);
      introduction = StatusLineTexts(v).texts[0].text;
      host.AddKeyPress(now, vk::kF12);
      phase = 3;
    }
  });
  EXPECT_FALSE(PlayCaves(1, false));
  host.SetOnPump(nullptr);
  ASSERT_EQ(phase, 3);
  EXPECT_EQ(introduction, "PRACTICE,");
  ASSERT_TRUE(kept.recording().has_value());
  const Recording& rec = *kept.recording();
  EXPECT_EQ(rec.cave_number, 2);
  EXPECT_EQ(rec.flags & (rec_flag::kPractice | rec_flag::kPracticeFromStart),
            rec_flag::kPractice | rec_flag::kPracticeFromStart);
  bool practice_at_start = false;
  host.SetOnPump([&] {
    if (session.game_state == kUncovering) practice_at_start = PracticeGame();
  });
  testing::ExpectPlaysBackAsRecorded(rec);
  host.SetOnPump(nullptr);
  EXPECT_TRUE(practice_at_start);
}

}  // namespace
}  // namespace qz
