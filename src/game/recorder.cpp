#include "game/recorder.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

#include "game/practice.hpp"
#include "game/random.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

enum class Mode { kOff, kCapture, kPlayback };

constexpr uint64_t kMsPerDay = 24ull * 60 * 60 * 1000;
constexpr uint32_t kStepMs = kBonusTicks;
// Every timer of a cave comes round together after this long (the steps,
// the scans of caves and of intermissions, the game seconds), so a stretch
// shortened by whole rounds leaves every later key, second and scan where
// it was.
constexpr uint32_t kRoundMs = 2400;
static_assert(kRoundMs % kStepMs == 0 && kRoundMs % ScanTicks(false) == 0 &&
              kRoundMs % ScanTicks(true) == 0 &&
              kRoundMs % kGameSecondTicks == 0);
// A stretch in which the cave stands still (the display away, a pause, a
// question, game over) plays back as long as it was up to this; a longer
// one is shortened by whole rounds to under it. Only the view's idle
// animation can tell.
constexpr uint32_t kStillKeptMs = 60 * 1000;
// What a recording's own length gives its playback beyond it.
constexpr uint32_t kEndMarginMs = 2000;
// A solution keeps no end: it gets its cave's time (a cave without one,
// the longest the editor gives) and half a minute more.
constexpr int32_t kLongestCaveTime = 999;
constexpr int32_t kSolutionSpareSeconds = 30;

struct Tap {
  const RecordingSink* sink = nullptr;
  Mode mode = Mode::kOff;
  bool in_cave = false;
  // Only the loop's own thread reads the clock for the cave; the tick
  // thread's idle animations seed a generator of their own.
  std::thread::id owner;
  std::atomic<uint32_t> steps{0};
  // The tick thread's generator: noted (kNote) or set (kSet) by its first
  // AnimationTick of the cave.
  enum TickSeed { kIdle, kNote, kSet };
  std::atomic<int> tick_seed_do{kIdle};
  std::atomic<uint32_t> tick_seed{0};
  uint32_t scans = 0;
  uint32_t start_ticks = 0;
  uint32_t display_holds = 0;
  Recording rec;
  // Playback: milliseconds of the recording its still stretches were
  // shortened by, added to the host's clock when keys come due.
  uint64_t ms_offset = 0;

  // Playback.
  size_t next_clock = 0;
  size_t next_key = 0;
  bool hero_in = false;
  uint32_t hero_in_scans = 0;
  bool paused = false;
  bool leave = false;
  bool toggle_pause = false;
  bool left_early = false;
  bool mark = false;
};
Tap tap;

// The view's counters in the order a recording keeps them.
std::array<std::atomic<int32_t>*, 12> AnimationFields() {
  return {&anim.anim_tick,    &anim.hero_frame,    &anim.run_frame,
          &anim.exit_frame,   &anim.diamond_frame, &anim.magic_frame,
          &anim.amoeba_frame, &anim.square_frame,  &anim.butterfly_frame,
          &anim.cover_frame,  &anim.bonus_frame,   &session.hero_mode};
}

bool OnOwner() { return std::this_thread::get_id() == tap.owner; }

// Each key a scan's held bits keep, with its bit.
struct HeldBit {
  int key;
  uint8_t bit;
};
constexpr HeldBit kHeldBits[] = {{vk::kLeft, held::kLeft},
                                 {vk::kUp, held::kUp},
                                 {vk::kRight, held::kRight},
                                 {vk::kDown, held::kDown},
                                 {vk::kSpace, held::kSpace}};

uint8_t HeldNow() {
  uint8_t bits = 0;
  for (const HeldBit& h : kHeldBits)
    if (KeyDown(h.key)) bits |= h.bit;
  return bits;
}

void SetHeld(uint8_t bits) {
  for (const HeldBit& h : kHeldBits)
    input.key_down[h.key] = (bits & h.bit) != 0;
}

bool RelativeToHeroIn() {
  return (tap.rec.flags & rec_flag::kHeldFromHeroIn) != 0;
}

// The scan count a recorded key waits for, on this playback's own count.
int64_t KeyScans(const RecordedKey& k) {
  if (!RelativeToHeroIn()) return k.scans;
  return tap.hero_in ? int64_t{tap.hero_in_scans} + k.scans : INT64_MAX;
}

// A solution's inputs start once the hero is in: the first time the loop
// finds him playing, before it takes a key or runs a scan.
void NoteHeroIn() {
  if (!tap.hero_in && session.game_state == kPlaying) {
    tap.hero_in = true;
    tap.hero_in_scans = tap.scans;
  }
}

// The recording's clock in playback: the host's since the cave began, and
// what still stretches were shortened by.
uint64_t PlaybackMs() {
  return uint64_t{TheHost().Ticks() - tap.start_ticks} + tap.ms_offset;
}

bool KeyDue(const RecordedKey& k) {
  if (RelativeToHeroIn()) return tap.hero_in && tap.scans >= KeyScans(k);
  if (tap.steps.load() < k.step || tap.scans < k.scans) return false;
  // Its step come, a key the game took waited at most a step more for its
  // moment; a later one (the game's clock thread lagged as it recorded, or
  // the file says so) comes now.
  const uint64_t now = PlaybackMs();
  if (k.ms > now + kStepMs) tap.ms_offset += k.ms - now;
  const uint64_t at = PlaybackMs();
  // A key kept by its moment as well: a jumping clock stops there.
  if (at < k.ms) WakeBy(TheHost().Ticks() + static_cast<uint32_t>(k.ms - at));
  return at >= k.ms;
}

bool HasEndState() { return (tap.rec.flags & rec_flag::kNoEndState) == 0; }

// The steps a playback may run at most.
uint64_t StepLimit() {
  if (HasEndState())
    return (uint64_t{tap.rec.duration_ms} + kEndMarginMs) / kStepMs;
  int32_t seconds = tap.rec.cave.time;
  if (seconds <= 0 || seconds > kLongestCaveTime) seconds = kLongestCaveTime;
  return (uint64_t(seconds) + kSolutionSpareSeconds) * kGameSecondTicks /
         kStepMs;
}

// A cave left without a key of its own (the game closed, at any moment)
// ends where its recording ends: at its last step, its last scan run.
bool EndsAtRecordedEnd() {
  return HasEndState() && tap.rec.end != RecordingEnd::kCompleted;
}

bool PlaybackOver() {
  const uint64_t steps = tap.steps.load();
  if (steps > StepLimit()) return true;
  if (tap.next_key < tap.rec.keys.size() || !EndsAtRecordedEnd()) return false;
  return steps >= tap.rec.duration_ms / kStepMs && tap.scans >= tap.rec.scans;
}

// Pausing a playback freezes the session's clock itself, so the cave
// resumes exactly where it stood.
void SetPlaybackPaused(bool paused) {
  tap.paused = paused;
  for (int s = slot::kAnimation; s <= slot::kBonus; ++s)
    EnableSoftTimer(s, !paused);
}

// The viewer's own keys only steer the playback; they are read during a
// held display too, so Esc and F12 always leave at once.
bool ReadViewerKeys() {
  while (KeyAvailable()) {
    const int32_t k = ReadKey();
    if (k == vk::kEscape || k == vk::kF12) tap.leave = true;
    if (k == vk::kPause || k == 'P') tap.toggle_pause = !tap.toggle_pause;
  }
  return tap.leave;
}

// How long a still stretch of `ms` plays back.
uint64_t StillKept(uint64_t ms) {
  if (ms <= kStillKeptMs) return ms;
  return ms - (ms - kStillKeptMs + kRoundMs - 1) / kRoundMs * kRoundMs;
}

bool StandsStill(uint8_t state) {
  return state == kPaused || state == kConfirmEnd || state == kGameOver ||
         state == kOutOfTime;
}

// While the cave stands still and waits for a recorded key (or for its
// recorded end) long ahead, the wait is shortened by whole rounds: the
// steps, the scans (each does nothing meanwhile) and the recording's
// clock move on together.
void SkipStillWait() {
  if (RelativeToHeroIn() || !StandsStill(session.game_state)) return;
  uint64_t step = 0;
  uint64_t scans = 0;
  if (tap.next_key < tap.rec.keys.size()) {
    step = tap.rec.keys[tap.next_key].step;
    scans = tap.rec.keys[tap.next_key].scans;
  } else if (EndsAtRecordedEnd()) {
    step = tap.rec.duration_ms / kStepMs;
    scans = tap.rec.scans;
  } else {
    return;
  }
  const uint64_t now = tap.steps.load();
  if (step <= now) return;
  const uint64_t wait_ms = (step - now) * kStepMs;
  const uint64_t skip_steps = (wait_ms - StillKept(wait_ms)) / kStepMs;
  const uint64_t skip_scans =
      skip_steps * kStepMs / ScanTicks(IsIntermission(session.cave_number));
  if (skip_steps == 0 || tap.scans + skip_scans > scans) return;
  tap.steps.fetch_add(static_cast<uint32_t>(skip_steps));
  tap.scans += static_cast<uint32_t>(skip_scans);
  tap.ms_offset += skip_steps * kStepMs;
}

// The display is away again, as it was when recorded, until `back` on the
// recording's clock; a long loss is shortened as any still stretch.
void HoldAsRecorded(uint32_t back) {
  const uint64_t now = PlaybackMs();
  const uint64_t away = back > now ? back - now : 0;
  const uint64_t kept = StillKept(away);
  tap.ms_offset += away - kept;
  HoldGameUntil(TheHost().Ticks() + static_cast<uint32_t>(kept),
                &ReadViewerKeys);
}

// The next recorded key that has come due, playing the display losses
// before it.
bool NextRecordedKey(int32_t* key) {
  const std::vector<RecordedKey>& keys = tap.rec.keys;
  while (tap.next_key < keys.size()) {
    const RecordedKey& next = keys[tap.next_key];
    if (!KeyDue(next)) return false;
    ++tap.next_key;
    if (next.key == rec_event::kDisplayBack) continue;  // its loss held it
    if (next.key != rec_event::kDisplayLost) {
      *key = next.key;
      return true;
    }
    // The cave's timers run on meanwhile but count nothing, so every later
    // key lands where it did. A recording of the first version knows only
    // that it happened.
    const bool span = tap.next_key < keys.size() &&
                      keys[tap.next_key].key == rec_event::kDisplayBack;
    if (span) HoldAsRecorded(keys[tap.next_key].ms);
    session.pending_scans = 0;
    if (!span || tap.leave) return false;
  }
  return false;
}

}  // namespace

void SetRecordingSink(const RecordingSink* sink) { tap.sink = sink; }

void TapGameBegins() {
  if (tap.mode != Mode::kPlayback && tap.sink != nullptr &&
      tap.sink->game_begins != nullptr)
    tap.sink->game_begins();
}

void TapCaveBegins(const CaveRecord& cave) {
  tap.owner = std::this_thread::get_id();
  tap.steps = 0;
  tap.scans = 0;
  tap.start_ticks = TheHost().Ticks();
  tap.display_holds = DisplayHolds();
  if (tap.mode == Mode::kPlayback) {
    tap.in_cave = true;
    tap.next_clock = tap.next_key = 0;
    tap.ms_offset = 0;
    tap.hero_in = false;
    const auto fields = AnimationFields();
    for (size_t i = 0; i < fields.size(); ++i)
      *fields[i] = tap.rec.animation[i];
    tap.tick_seed = tap.rec.tick_seed;
    tap.tick_seed_do = Tap::kSet;
    return;
  }
  if (tap.sink == nullptr) {
    tap.tick_seed_do = Tap::kIdle;
    tap.mode = Mode::kOff;
    tap.in_cave = false;
    return;
  }
  tap.mode = Mode::kCapture;
  tap.in_cave = true;
  tap.tick_seed_do = Tap::kNote;
  Recording& r = tap.rec;
  r = Recording{};
  r.cave = cave;
  r.cave_number = session.cave_number;
  r.lives = session.lives;
  r.score = session.score;
  r.next_bonus_score = session.next_bonus_score;
  r.scroll_x = session.scroll_x;
  r.scroll_y = session.scroll_y;
  r.test_mode = session.test_mode;
  r.date = TheHost().UtcSecondsSinceEpoch();
  const auto fields = AnimationFields();
  for (size_t i = 0; i < fields.size(); ++i) r.animation[i] = *fields[i];
}

uint32_t TapClockReading() {
  const uint32_t now = TheHost().UtcMillisOfDay();
  if (!tap.in_cave || !OnOwner()) return now;
  if (tap.mode == Mode::kCapture) {
    tap.rec.clock.push_back(now);
    return now;
  }
  if (tap.mode == Mode::kPlayback) {
    if (tap.rec.flags & rec_flag::kDerivedClock)
      return static_cast<uint32_t>((uint64_t{tap.rec.clock_base} +
                                    uint64_t{tap.rec.clock_step} * tap.scans) %
                                   kMsPerDay);
    if (tap.next_clock < tap.rec.clock.size())
      return tap.rec.clock[tap.next_clock++];
  }
  return now;
}

bool TapUncoverSoundBusy() {
  if (tap.mode == Mode::kPlayback && tap.in_cave) {
    if (tap.rec.uncover_scans != 0) return tap.scans < tap.rec.uncover_scans;
    // Not known, yet the cave was recorded to its end: it ended before the
    // sound did.
    if (HasEndState()) return true;
  }
  const bool busy = SoundCopyBusy(snd::kLevelInit2, 1);
  if (tap.mode == Mode::kCapture && tap.in_cave && !busy &&
      tap.rec.uncover_scans == 0)
    tap.rec.uncover_scans = tap.scans;
  return busy;
}

bool TapNextKey(int32_t* key) {
  if (tap.mode != Mode::kPlayback) {
    // A display that went away held the cave and dropped its waiting scans:
    // an input like a key, noted at the pass it came back, with the moment
    // the hold began and the one it ended, so playback holds as long. The
    // cave's timers went on meanwhile; only their handlers counted nothing.
    if (tap.mode == Mode::kCapture && tap.in_cave &&
        DisplayHolds() != tap.display_holds) {
      tap.display_holds = DisplayHolds();
      const uint32_t now = TheHost().Ticks() - tap.start_ticks;
      const int32_t began =
          static_cast<int32_t>(DisplayHeldAt() - tap.start_ticks);
      const uint32_t from = std::min<uint32_t>(std::max(began, 0), now);
      tap.rec.keys.push_back(
          {tap.steps.load(), tap.scans, rec_event::kDisplayLost, from});
      tap.rec.keys.push_back(
          {tap.steps.load(), tap.scans, rec_event::kDisplayBack, now});
    }
    if (!KeyAvailable()) return false;
    *key = ReadKey();
    if (tap.mode == Mode::kCapture && tap.in_cave)
      tap.rec.keys.push_back({tap.steps.load(), tap.scans, *key,
                              TheHost().Ticks() - tap.start_ticks});
    return true;
  }
  NoteHeroIn();
  ReadViewerKeys();
  if (tap.toggle_pause) {
    tap.toggle_pause = false;
    SetPlaybackPaused(!tap.paused);
  }
  if (!tap.leave && !tap.paused && !PlaybackOver()) {
    SkipStillWait();
    if (NextRecordedKey(key)) return true;
  }
  if (tap.leave || PlaybackOver()) {
    if (tap.paused) SetPlaybackPaused(false);
    tap.left_early = tap.leave;
    tap.leave = false;
    *key = vk::kF12;
    return true;
  }
  return false;
}

int32_t TapTakeScans() {
  int32_t n = session.pending_scans.exchange(0);
  if (tap.mode != Mode::kPlayback || n == 0) return n;
  int64_t allowed = n;
  if (tap.paused)
    allowed = 0;
  else if (tap.next_key < tap.rec.keys.size())
    allowed =
        std::max<int64_t>(0, KeyScans(tap.rec.keys[tap.next_key]) - tap.scans);
  else if (HasEndState())
    allowed = std::max<int64_t>(0, int64_t{tap.rec.scans} - tap.scans);
  if (allowed < n) {
    // The scans a key came before wait for it, as they did when recorded.
    session.pending_scans += n - static_cast<int32_t>(allowed);
    n = static_cast<int32_t>(allowed);
  }
  return n;
}

void TapBeforeScan() {
  if (tap.mode == Mode::kPlayback) NoteHeroIn();
  ++tap.scans;
  if (tap.mode == Mode::kCapture && tap.in_cave) {
    tap.rec.held.push_back(HeldNow());
  } else if (tap.mode == Mode::kPlayback) {
    const std::vector<uint8_t>& list = tap.rec.held;
    uint8_t bits = 0;
    if (RelativeToHeroIn()) {
      const uint32_t i = tap.scans - 1 - tap.hero_in_scans;
      if (tap.hero_in && i < list.size()) bits = list[i];
    } else if (tap.scans - 1 < list.size()) {
      bits = list[tap.scans - 1];
    }
    SetHeld(bits);
  }
}

void TapAnimationTick() {
  // Nearly every tick has nothing asked of it: no locked exchange then.
  if (tap.tick_seed_do.load(std::memory_order_relaxed) == Tap::kIdle) return;
  const int todo = tap.tick_seed_do.exchange(Tap::kIdle);
  if (todo == Tap::kNote) tap.tick_seed = RandomSeed();
  if (todo == Tap::kSet) SetRandomSeed(tap.tick_seed);
}

void TapTimerStep() { tap.steps.fetch_add(1, std::memory_order_relaxed); }

void TapCaveEnds(bool completed, bool life_lost) {
  if (!tap.in_cave) return;
  tap.in_cave = false;
  if (tap.mode != Mode::kCapture) return;
  Recording& r = tap.rec;
  r.end = completed   ? RecordingEnd::kCompleted
          : life_lost ? RecordingEnd::kLifeLost
                      : RecordingEnd::kLeft;
  // In steps of the session's clock, which a paused display also holds.
  r.duration_ms = tap.steps.load() * kStepMs;
  r.scans = tap.scans;
  r.tick_seed = tap.tick_seed;
  r.flags |= PracticeRecordingFlags();
  {
    std::lock_guard<std::mutex> lock(CaveLock());
    r.end_score = session.score;
    r.end_lives = session.lives;
    r.end_time_left = session.time_left;
    r.end_diamonds = session.diamonds_collected;
    r.end_tiles = grid.tiles;
  }
  if (tap.sink != nullptr && tap.sink->cave_ended != nullptr)
    tap.sink->cave_ended(r);
  tap.mode = Mode::kOff;
}

void TapAbandon() {
  if (tap.mode == Mode::kCapture && tap.in_cave) TapCaveEnds(false, false);
}

void PlayRecording(const Recording& recording, bool mark) {
  tap.mode = Mode::kPlayback;
  tap.rec = recording;
  tap.mark = mark;
  tap.paused = false;
  tap.leave = false;
  tap.toggle_pause = false;
  tap.left_early = false;
  FlushKeys();
  PlayOneCave(recording.cave,
              {recording.cave_number, recording.lives, recording.score,
               recording.next_bonus_score, recording.scroll_x,
               recording.scroll_y, recording.test_mode != 0,
               (recording.flags & rec_flag::kPracticeFromStart) != 0});
  SetHeld(0);
  FlushKeys();
  tap.mode = Mode::kOff;
  tap.in_cave = false;
  tap.mark = false;
}

bool PlaybackActive() { return tap.mode == Mode::kPlayback; }

bool ReplayMarkVisible() {
  if (tap.mode != Mode::kPlayback || !tap.mark) return false;
  const uint32_t now = TheHost().Ticks();
  WakeBy(now - now % 400 + 400);  // the blink's next turn is a frame's own
  return (now / 400) % 2 == 0;
}

bool PlaybackLeftEarly() { return tap.left_early; }

}  // namespace qz
