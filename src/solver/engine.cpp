#include "solver/engine.hpp"

#include <algorithm>

#include "game/moves.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/headless_host.hpp"
#include "platform/host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz::search {

namespace {
constexpr char kPlain[] = ".URDL";
constexpr char kSpace[] = ".urdl";
}  // namespace

char MoveChar(Move m) {
  const char* table = m.space ? kSpace : kPlain;
  return table[m.direction % 5];
}

bool ParseMove(char c, Move* m) {
  for (uint8_t d = 0; d < 5; ++d) {
    if (c == kPlain[d]) {
      *m = {d, false};
      return true;
    }
    if (d > 0 && c == kSpace[d]) {
      *m = {d, true};
      return true;
    }
  }
  return false;
}

Snapshot Engine::Capture() const {
  Snapshot s;
  CaptureInto(&s);
  return s;
}

namespace {
// Marks of cover planes, never given twice in a program.
uint64_t NewCoverMark() {
  static uint64_t last = 0;
  return ++last;
}
}  // namespace

void Engine::CaptureInto(Snapshot* s) const {
  const bool same_cover = cover_mark_ != 0 && s->cover_mark == cover_mark_;
  CaptureGame(&s->game, !same_cover);
  if (cover_mark_ == 0) cover_mark_ = NewCoverMark();
  s->cover_mark = cover_mark_;
  s->scans = static_cast<uint32_t>(s->game.scans - first_scan_);
  s->wake = CapturePendingWake();
}

void Engine::Restore(const Snapshot& s) {
  const bool same_cover = s.cover_mark != 0 && s.cover_mark == cover_mark_;
  RestoreGame(s.game, !same_cover);
  cover_mark_ = s.cover_mark;
  RestorePendingWake(s.wake);
  host_.RewindClock(s.game.ticks);
  host_.ClearEvents();
}

void Engine::Step(Move m) {
  // A cave that has ended (Space after the hero was lost) plays no more.
  if (session.outcome != CaveOutcome::kNone) return;
  // The keys held now, as the last move left them.
  HeldKeys held;
  for (const int arrow : {vk::kUp, vk::kRight, vk::kDown, vk::kLeft})
    if (KeyDown(arrow)) held.arrow = arrow;
  held.space = KeyDown(vk::kSpace);
  ChangeKeys(held, KeysOfMove(MoveChar(m)), [this](bool down, int key) {
    HostEvent e;
    e.type = down ? HostEventType::kKeyDown : HostEventType::kKeyUp;
    e.key = key;
    host_.AddEvent(host_.Ticks(), e);
  });
  // While the hero plays, a tick of the bonus clock changes nothing a pass
  // would read (it counts only after the exit is reached), so the clock
  // jumps over it as over the animation's; the passes it leaves out would
  // have found nothing to do.
  SetSoftTimerWakes(slot::kBonus, session.game_state != kPlaying);
  // Only the uncovering's scans change the cover (and a cave that ends
  // may be set up anew).
  if (session.game_state == kUncovering) cover_mark_ = 0;
  const uint64_t before = scan_watch.scans;
  while (scan_watch.scans == before) {
    if (GamePass() != CaveOutcome::kNone) break;
  }
  if (session.outcome != CaveOutcome::kNone) cover_mark_ = 0;
}

bool Engine::Run(const CaveRecord& record, int cave_number, uint32_t seed,
                 const std::function<void(Engine&)>& body) {
  HeadlessHost host;
  host.SetStartTimeOfDay(seed);
  host.SetRecordSound(false);
  host.SetClockJump(true);
  InstallHost(&host);
  InitSoundTable();
  StartTickClock(512);
  episode.Cave(cave_number) = record;
  session.cave_number = cave_number;
  // Keys still down from an earlier run in this process would be held
  // from the first scan on, and the animation counters (the uncovering's
  // among them) would go on from where it left them; a new program starts
  // with none down and every counter at its start.
  input = InputState{};
  ResetAnimationCounters();

  Engine engine(host);
  engine.width_ = std::clamp<int>(record.width, 0, kMaxWidth);
  engine.height_ = std::clamp<int>(record.height, 0, kMaxHeight);
  // A cave whose hero never comes is given up after this much virtual time.
  constexpr uint32_t kAppearLimit = 60000;
  StartGame(cave_number, true);
  CaveOutcome outcome = CaveOutcome::kNone;
  while (outcome == CaveOutcome::kNone && session.game_state != kPlaying &&
         host.Ticks() < kAppearLimit)
    outcome = GamePass();
  const bool appeared =
      outcome == CaveOutcome::kNone && session.game_state == kPlaying;
  if (appeared) {
    engine.first_scan_ = scan_watch.scans;
    engine.root_ = engine.Capture();
    body(engine);
  }
  EndCave();
  EndGame();
  StopTickClock();
  InstallHost(nullptr);
  return appeared;
}

Snapshot Replay(Engine& engine, const std::string& moves, size_t* used) {
  engine.Restore(engine.root());
  size_t n = 0;
  for (char c : moves) {
    Move m;
    if (!ParseMove(c, &m)) break;
    engine.Step(m);
    ++n;
    if (Completed(engine.Capture()) || session.outcome != CaveOutcome::kNone)
      break;
  }
  if (used != nullptr) *used = n;
  return engine.Capture();
}

}  // namespace qz::search
