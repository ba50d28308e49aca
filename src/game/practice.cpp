#include "game/practice.hpp"

#include <optional>

#include "game/session.hpp"
#include "game/snapshot.hpp"
#include "platform/host.hpp"
#include "platform/sound.hpp"
#include "resources/recordings.hpp"

namespace qz {
namespace {

struct Practice {
  std::optional<GameSnapshot> snapshot;
  bool practice = false;
  bool practice_as_cave_began = false;
  PracticeMark mark = PracticeMark::kNone;
  uint32_t mark_from = 0;
};
Practice practice;

// The cave runs and nothing waits for an answer: a moment worth keeping.
// Uncovering is not one: when the cover falls depends on a sound, which a
// snapshot cannot hold.
bool MayTake(uint8_t state) {
  return state == kWaiting || state == kEntering || state == kPlaying ||
         state == kPaused;
}

// Any moment of the cave but its uncovering and the questions; a life
// already given up with the last one (game over) stays given up.
bool MayGoBack(uint8_t state) {
  return state != kUncovering && state != kConfirmEnd && state != kGameOver;
}

void Mark(PracticeMark mark) {
  practice.mark = mark;
  practice.mark_from = TheHost().Ticks();
}

// The sounds that go on by themselves follow the cave as it is now: the
// count and the seconds called out stop, the magic wall and the amoeba
// hum as long as theirs run.
void SoundsAsTheCaveIs() {
  StopSoundCopy(snd::kCountdownLoop, 1);
  for (int voice = 1; voice <= 9; ++voice) StopSoundCopy(voice, 1);
  auto loop = [](int sound, bool on) {
    if (!on) {
      StopSoundCopy(sound, 1);
    } else if (!SoundCopyBusy(sound, 1)) {
      PlaySoundCopy(sound, 1, 0, -1, true);
    }
  };
  const uint8_t state = session.game_state;
  const bool hero_in =
      state != kUncovering && state != kWaiting && state != kEntering;
  loop(snd::kConverter, session.magic_wall_time < 0);
  loop(snd::kWater, hero_in && session.amoeba_count != 0);
}

}  // namespace

bool TakeSnapshot() {
  if (!MayTake(session.game_state)) return false;
  HoldCaveClock(true);
  practice.snapshot = CaptureGame();
  HoldCaveClock(false);
  Mark(PracticeMark::kTaken);
  return true;
}

bool BackToSnapshot() {
  if (!practice.snapshot || !MayGoBack(session.game_state)) return false;
  HoldCaveClock(true);
  RestoreGamePlay(*practice.snapshot);
  SoundsAsTheCaveIs();
  HoldCaveClock(false);
  practice.practice = true;
  Mark(PracticeMark::kBack);
  return true;
}

bool PracticeKey(int32_t key) {
  if (key == kSnapshotKey) {
    TakeSnapshot();
    return true;
  }
  if (key == kBackToSnapshotKey) {
    BackToSnapshot();
    return true;
  }
  return false;
}

bool HasSnapshot() { return practice.snapshot.has_value(); }
bool PracticeGame() { return practice.practice; }

void BeginPracticeGame(bool is_practice) {
  practice.practice = is_practice;
  ForgetSnapshot();
}

void PracticeCaveBegins() {
  ForgetSnapshot();
  practice.practice_as_cave_began = practice.practice;
}

void ForgetSnapshot() {
  practice.snapshot.reset();
  practice.mark = PracticeMark::kNone;
}

PracticeMark PracticeMarkNow() {
  if (practice.mark == PracticeMark::kNone ||
      TheHost().Ticks() - practice.mark_from >= kPracticeMarkMs)
    return PracticeMark::kNone;
  return practice.mark;
}

uint8_t PracticeRecordingFlags() {
  uint8_t flags = 0;
  if (practice.practice) flags |= rec_flag::kPractice;
  if (practice.practice_as_cave_began) flags |= rec_flag::kPracticeFromStart;
  return flags;
}

}  // namespace qz
