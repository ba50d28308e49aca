#include "game/session.hpp"

#include <algorithm>

#include "game/overview.hpp"
#include "game/practice.hpp"
#include "game/random.hpp"
#include "game/recorder.hpp"
#include "game/scan.hpp"
#include "game/view.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/images.hpp"

namespace qz {

Session session;
CaveGrid grid;

std::mutex& CaveLock() {
  static std::mutex lock;
  return lock;
}

namespace {

// The cave ended by a lost life (kept for its recording).
bool g_life_lost = false;
// A single cave played from outside the episode (a recording's).
const CaveRecord* g_single_cave = nullptr;

constexpr int kNoMark = 0;  // a mark range from 0 to -1 marks nothing

void PlayOnce(int sound) {
  PlaySoundCopy(sound, 1, kNoMark, kNoMark - 1, false);
}

bool InIntermission() { return IsIntermission(session.cave_number); }

// Called with CaveLock() held. A test ends at once, and an intermission moves on without costing a
// life. Losing the last life (1 to 0) leaves the outcome at kNone, so the loop keeps running in
// kGameOver until Space ends it.
void LoseLife() {
  g_life_lost = true;
  if (session.test_mode) {
    session.outcome = CaveOutcome::kEndNotCounted;
  } else if (InIntermission()) {
    session.outcome = CaveOutcome::kNextCave;
  } else {
    session.lives -= 1;
    if (session.lives == 0) {
      session.game_state = kGameOver;
    } else {
      session.outcome = CaveOutcome::kRestart;
    }
  }
}

void SetUpCave() {
  std::lock_guard<std::mutex> lock(CaveLock());
  const CaveRecord& record = PlayedRecord();
  const bool intermission = InIntermission();

  TapCaveBegins(record);
  PracticeCaveBegins();
  RandomizeSeed();
  grid.tiles = record.map;
  // Records from files are not range-checked; the planes bound what plays.
  grid.width = std::clamp<int32_t>(record.width, 0, kMaxWidth);
  grid.height = std::clamp<int32_t>(record.height, 0, kMaxHeight);
  session.diamonds_needed = record.diamonds_needed;
  session.diamond_value = record.diamond_points;
  grid.state.fill(0);
  session.diamonds_collected = 0;
  session.time_left = record.time;
  session.direction = 0;
  session.direction_held = 0;
  session.magic_wall_time = record.magic_wall_time;
  session.amoeba_time = record.amoeba_time;
  session.game_state = kUncovering;
  session.start_wait = intermission ? 1 : 3;
  session.last_direction = 0;
  session.flash = 0;
  session.bonus_flash = 0;
  grid.cover.fill(1);
  LoadTileset(record.color_scheme);
  session.pending_scans = 0;
  session.outcome = CaveOutcome::kNone;
  g_life_lost = false;

  const int w = grid.width;
  const int h = grid.height;
  for (int x = 1; x <= kMaxWidth; ++x) {
    for (int y = 1; y <= kMaxHeight; ++y) {
      uint8_t& t = grid.Tile(x, y);
      if (t == tile::kMapEmpty || x > w || y > h) t = tile::kBlock;
    }
  }
  int amoeba = 0;
  for (int x = 1; x <= w; ++x) {
    for (int y = 1; y <= h; ++y) {
      if (grid.Tile(x, y) == tile::kAmoeba) {
        ++amoeba;
        grid.State(x, y) = static_cast<uint8_t>(session.amoeba_time);
      }
    }
  }
  session.amoeba_count = amoeba;
  for (int x = 1; x <= w; ++x)
    for (int y = 1; y <= h; ++y)
      if (grid.Tile(x, y) == tile::kSlime) GiveDripCountdown(x, y);
  for (int x = 1; x <= w; ++x) {
    for (int y = 1; y <= h; ++y) {
      uint8_t& t = grid.Tile(x, y);
      if (t == tile::kSquare || t == tile::kButterfly) {
        SetEnemyStartDirection(x, y);
      } else if (t >= tile::kSquareUp && t < tile::kSquareUp + 4) {
        grid.State(x, y) = t - tile::kSquareUp + 1;
        t = tile::kSquare;
      } else if (t >= tile::kButterflyUp && t < tile::kButterflyUp + 4) {
        grid.State(x, y) = t - tile::kButterflyUp + 1;
        t = tile::kButterfly;
      }
    }
  }
  for (int x = 1; x <= w; ++x) {
    for (int y = 1; y <= h; ++y) {
      if (grid.Tile(x, y) != tile::kHero) continue;
      grid.Tile(x, y) = tile::kEntrance1;
      session.target_scroll_x = (x - 10) * 16;
      session.target_scroll_y = (y - 7) * 16;
      session.facing = w / 2 > x ? kRight : kLeft;
    }
  }
  if (intermission) {
    session.target_scroll_x = 0;
    session.target_scroll_y = 0;
  }

  SetSoftTimer(slot::kAnimation, intermission ? 4 : 8, &AnimationTick);
  SetSoftTimer(slot::kScroll, intermission ? 5 : 10, &ScrollTick);
  // The animation and the scroll only move what is drawn: a jumping
  // virtual clock runs them without a pass of the loop after each.
  SetSoftTimerWakes(slot::kAnimation, false);
  SetSoftTimerWakes(slot::kScroll, false);
  SetSoftTimer(slot::kScan, ScanTicks(intermission), &ScanTick);
  if (intermission) {
    session.lives += 1;
    session.bonus_flash = 5;
  }
  SetSoftTimer(slot::kSecond, kGameSecondTicks, &SecondTick);
  SetSoftTimer(slot::kBonus, kBonusTicks, &BonusTick);
  for (int s = slot::kAnimation; s <= slot::kBonus; ++s)
    EnableSoftTimer(s, true);
  PlayOnce(snd::kLevelInit2);
}

void HandleKey(int32_t key) {
  std::lock_guard<std::mutex> lock(CaveLock());
  if (key == vk::kF12) {
    session.outcome = CaveOutcome::kEndNotCounted;
    return;
  }
  const uint8_t state = session.game_state;
  auto steer = [](int d) { session.last_direction = session.direction = d; };
  switch (state) {
    case kPlaying:
      switch (key) {
        case vk::kLeft:
          steer(kLeft);
          break;
        case vk::kUp:
          steer(kUp);
          break;
        case vk::kRight:
          steer(kRight);
          break;
        case vk::kDown:
          steer(kDown);
          break;
        case vk::kPause:
        case 'P':  // for keyboards without a Pause key
          session.game_state = kPaused;
          break;
        case vk::kEscape:
          LoseLife();
          break;
        case vk::kF11:
          session.game_state = kConfirmEnd;
          break;
        default:
          break;
      }
      break;
    case kPaused:
      if (key == vk::kPause || key == 'P') session.game_state = kPlaying;
      break;
    case kConfirmEnd:
      if (key == 'N' || key == vk::kEscape) session.game_state = kPlaying;
      if (key == 'Y') session.outcome = CaveOutcome::kEndCounted;
      break;
    case kDead:
    case kOutOfTime:
      if (key == vk::kSpace) LoseLife();
      break;
    case kExitBonus:
      if (key == vk::kSpace || key == vk::kReturn) SkipExitBonus();
      break;
    case kGameOver:
      if (key == vk::kSpace) session.outcome = CaveOutcome::kEndCounted;
      break;
    default:
      break;
  }
}

}  // namespace

CaveOutcome GamePass() {
  PumpMessages();
  const uint32_t holds = DisplayHolds();
  if (OverviewShowing())
    DrawOverview();
  else
    DrawCaveView();
  // While the display was away the cave stood still: the scans the tick
  // counted meanwhile would otherwise all run at once on its return.
  if (DisplayHolds() != holds) session.pending_scans = 0;
  // A player who looks away finds the cave paused, as by the Pause key
  // (which the recording keeps like any other).
  if (TakeFocusLoss() && session.game_state == kPlaying && !PlaybackActive())
    QueueKeyFirst(vk::kPause);
  int32_t key = 0;
  const bool keyed = TapNextKey(&key);
  if (keyed && !OverviewKey(key) && !PracticeKey(key)) HandleKey(key);
  FlushKeys();
  if (session.direction != 0) {
    session.hero_mode = 5;
  } else if (session.hero_mode == 5) {
    session.hero_mode = 0;
  }
  // The scans asked for before the overview opened wait for its end.
  const int32_t scans = OverviewShowing() ? 0 : TapTakeScans();
  for (int i = 0; i < scans; ++i) {
    std::lock_guard<std::mutex> lock(CaveLock());
    TapBeforeScan();
    CaveScan();
  }
  // The next pass reads what the key and the scans changed (the hero's pose
  // follows his direction): a clock that jumps over quiet passes stops there.
  if (keyed || scans > 0) WakeBy(TheHost().Ticks() + 1);
  if (session.game_state == kExitDone && session.end_wait == 0 &&
      session.outcome == CaveOutcome::kNone) {
    session.outcome = session.test_mode ? CaveOutcome::kEndNotCounted
                                        : CaveOutcome::kNextCave;
  }
  return session.outcome;
}

void EndCave() {
  TapCaveEnds(session.game_state == kExitDone, g_life_lost);
  ForgetOverview();
  ForgetSnapshot();
  for (int s = 1; s <= kSoundCount; ++s) {
    for (int c = 1; c <= sounds.copies[s]; ++c) {
      StopSoundCopy(s, c);
      RewindSoundCopy(s, c);
    }
  }
  for (int s = slot::kAnimation; s <= slot::kBonus; ++s) FreeSoftTimer(s);
  // A handler may still be finishing on the tick thread; the lock waits it out.
  std::lock_guard<std::mutex> lock(CaveLock());
  FreeTileset();
}

void HoldCaveClock(bool hold) {
  for (int s = slot::kAnimation; s <= slot::kBonus; ++s)
    EnableSoftTimer(s, !hold);
  if (hold) WaitOutTickWalk();
}

// The clamp bounds the episode lookup, so cave number 0 reads cave 1. A single cave's record is
// referenced, not copied, and must outlive PlayOneCave.
const CaveRecord& PlayedRecord() {
  if (g_single_cave != nullptr) return *g_single_cave;
  return episode.Cave(std::clamp<int>(session.cave_number, 1, kCaveCount));
}

// At 490 points with the next bonus at 500, adding 20 gives 510, one life and a next bonus at
// 1000. One call gives at most one life, however large the step.
void AddScore(int32_t points) {
  session.score += points;
  if (session.score >= session.next_bonus_score) {
    session.lives += 1;
    session.bonus_flash = 5;
    session.next_bonus_score += 500;
  }
}

void StartExitBonus() {
  session.game_state = kExitBonus;
  session.countdown_frequency = 11025;
  const int32_t left = session.time_left;
  // Spreads a drop of about 4025 over the remaining seconds: 100 left gives 40 a step, ending at
  // 7025. From 202 seconds up the minimum of 20 applies, and zero time skips the division.
  session.countdown_step = std::max(left != 0 ? 4025 / left : 0, 20);
  SetSoundCopyFrequency(snd::kCountdownLoop, 1, session.countdown_frequency);
  PlaySoundCopy(snd::kCountdownLoop, 1, kNoMark, kNoMark - 1, true);
}

// Takes no lock, so counting never waits for a running scan.
void ScanTick() { session.pending_scans += 1; }

void SecondTick() {
  if (DisplayHeld()) return;
  std::lock_guard<std::mutex> lock(CaveLock());
  if (session.game_state == kWaiting) {
    session.start_wait -= 1;
    if (session.start_wait == 0) {
      PlayOnce(snd::kStartEnd);
      session.game_state = kEntering;
    }
    return;
  }
  if (session.bonus_flash > 0) session.bonus_flash -= 1;
  if (session.game_state == kExitDone && session.end_wait > 0)
    session.end_wait -= 1;
  if (session.game_state != kPlaying && session.game_state != kDead) return;
  // A cave that starts with time 0 has no time limit, as the countdown never begins.
  if (session.time_left != 0) {
    session.time_left -= 1;
    if (session.time_left == 0) {
      session.game_state = kOutOfTime;
    } else if (session.time_left < 10) {
      // Sounds 1 to 9 are numbered by the seconds left, here and in BonusTick.
      PlayOnce(session.time_left);
    }
  }
  // Only a negative value counts, up towards zero: -20 stops the converter sound after 20 seconds.
  if (session.magic_wall_time < 0) {
    session.magic_wall_time += 1;
    if (session.magic_wall_time == 0) StopSoundCopy(snd::kConverter, 1);
  }
  // An amoeba time that starts at 0 goes straight to -1, so the clock does not turn that amoeba
  // into rock.
  if (session.amoeba_count != 0) {
    session.amoeba_time -= 1;
    if (session.amoeba_time == 0) AmoebaTurnsInto(tile::kRock);
  }
}

namespace {

// The count is over: the time is all points now.
void EndCount() {
  session.time_left = 0;
  StopSoundCopy(snd::kCountdownLoop, 1);
  session.end_wait = 2;
  session.game_state = kExitDone;
}

}  // namespace

void BonusTick() {
  if (DisplayHeld()) return;
  TapTimerStep();
  std::lock_guard<std::mutex> lock(CaveLock());
  if (session.game_state != kExitBonus) return;
  session.time_left -= 1;
  AddScore(1);
  session.countdown_frequency -= session.countdown_step;
  SetSoundCopyFrequency(snd::kCountdownLoop, 1, session.countdown_frequency);
  const int32_t left = session.time_left;
  if (left >= 1 && left <= 9) {
    PlayOnce(left);
    if (left + 1 <= 9) StopSoundCopy(left + 1, 1);
  }
  if (left <= 0) EndCount();
}

void SkipExitBonus() {
  if (session.game_state != kExitBonus) return;
  // What the steps still to come would add, one point each (a count from 0
  // still makes its single step), so every 500-point mark crossed brings
  // its life as it would have.
  for (int32_t step = std::max<int32_t>(session.time_left, 1); step > 0; --step)
    AddScore(1);
  // The seconds it would have called out go silent with its loop.
  for (int voice = 1; voice <= 9; ++voice) StopSoundCopy(voice, 1);
  EndCount();
}

void PlayOneCave(const CaveRecord& cave, const CaveStart& start) {
  g_single_cave = &cave;
  session.cave_number = start.cave_number;
  session.lives = start.lives;
  session.score = start.score;
  session.next_bonus_score = start.next_bonus_score;
  session.scroll_x = start.scroll_x;
  session.scroll_y = start.scroll_y;
  session.test_mode = start.test_mode ? 1 : 0;
  session.in_cave = 1;
  BeginPracticeGame(start.practice);
  SetUpCave();
  while (GamePass() == CaveOutcome::kNone) {
  }
  EndCave();
  g_single_cave = nullptr;
  EndGame();
}

void StartGame(int first_cave, bool test_mode) {
  session.next_bonus_score = 500;
  session.scroll_x = 0;
  session.scroll_y = 0;
  session.lives = 3;
  session.test_mode = test_mode ? 1 : 0;
  session.score = 0;
  session.cave_number = first_cave;
  session.in_cave = 1;
  TapGameBegins();
  BeginPracticeGame(false);
  SetUpCave();
}

bool PlayCaves(int first_cave, bool test_mode) {
  StartGame(first_cave, test_mode);
  bool result = false;
  for (;;) {
    CaveOutcome outcome = CaveOutcome::kNone;
    while (outcome == CaveOutcome::kNone) outcome = GamePass();
    EndCave();
    if (outcome == CaveOutcome::kRestart) {
      SetUpCave();
      continue;
    }
    if (outcome == CaveOutcome::kNextCave) {
      const int next = NextCave(session.cave_number);
      if (next != 0) {
        session.cave_number = next;
        SetUpCave();
        continue;
      }
      session.score += session.lives * 500;
      result = true;
      break;
    }
    result = outcome == CaveOutcome::kEndCounted;
    break;
  }
  EndGame();
  // A practice game is played for its own sake: nothing of it counts.
  return result && !PracticeGame();
}

void EndGame() {
  session.direction = 0;
  session.hero_mode = 0;
  // The key that ended the game (Y, Space) still has its typed character on
  // the way; the menu or the editor would take it for a key of its own.
  FlushAllKeys();
  session.in_cave = 0;
}

}  // namespace qz
