#include "engine.hpp"

#include <deque>
#include <mutex>

#include "game/random.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/host.hpp"
#include "platform/sound.hpp"
#include "platform/tick_thread.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz::search {

char MoveChar(Move m) {
  static constexpr char kPlain[] = ".URDL";
  static constexpr char kSpace[] = ".urdl";
  const char* table = m.space ? kSpace : kPlain;
  return table[m.direction % 5];
}

bool ParseMove(char c, Move* m) {
  static constexpr char kPlain[] = ".URDL";
  static constexpr char kSpace[] = ".urdl";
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

View ViewOf(const Snapshot& s, int width, int height) {
  return View{width, height, s.tiles.data(), s.state.data()};
}

namespace {

constexpr int kArrowKeys[5] = {0, vk::kUp, vk::kRight, vk::kDown, vk::kLeft};

// A virtual clock like the headless host's, with an event queue the engine
// feeds itself and a clock it can wind back to a snapshot's time.
class SearchHost : public Host {
 public:
  struct Event {
    uint32_t at;
    HostEvent event;
  };

  bool OpenWindow(const std::string&) override { return true; }
  void CloseWindow() override {}
  void ShowCursor(bool) override {}
  bool PollEvent(HostEvent* event) override {
    if (on_pump && !searching) on_pump();
    if (events.empty() || events.front().at > now) return false;
    *event = events.front().event;
    events.pop_front();
    return true;
  }
  uint32_t Ticks() override { return now; }
  uint32_t UtcMillisOfDay() override {
    return static_cast<uint32_t>((uint64_t{start_of_day} + now) % 86400000u);
  }
  void Sleep(uint32_t ms) override {
    for (uint32_t i = 0; i < ms; ++i) {
      ++now;
      if (periodic != nullptr) {
        const TickThreadStandIn stand_in;
        periodic(periodic_id);
      }
    }
  }
  void Present(const uint16_t*, int) override {}
  bool DisplayAvailable() override { return true; }
  uint32_t StartPeriodic(PeriodicCallback callback) override {
    periodic = callback;
    FreshTickThread();
    return periodic_id;
  }
  bool StopPeriodic(uint32_t id) override {
    if (id != periodic_id || periodic == nullptr) return false;
    periodic = nullptr;
    return true;
  }
  bool OpenAudio(AudioCallback) override { return false; }
  void CloseAudio() override {}
  std::string ExecutablePath() override { return std::string(); }

  uint32_t now = 0;
  uint32_t start_of_day = 0;
  std::deque<Event> events;
  std::function<void()> on_pump;
  bool searching = false;
  PeriodicCallback periodic = nullptr;
  uint32_t periodic_id = 1;
};

SearchHost* g_host = nullptr;

// Applies `f` to every session variable, in the order of Snapshot::session
// (the named fields first).
template <typename F>
void ForEachSessionField(F&& f) {
  Session& s = session;
  f(s.time_left);
  f(s.diamonds_collected);
  f(s.diamonds_needed);
  f(s.game_state);
  f(s.amoeba_count);
  f(s.amoeba_time);
  f(s.magic_wall_time);
  f(s.score);
  f(s.lives);
  f(s.cave_number);
  f(s.test_mode);
  f(s.next_bonus_score);
  f(s.scroll_x);
  f(s.scroll_y);
  f(s.target_scroll_x);
  f(s.target_scroll_y);
  f(s.diamond_value);
  f(s.direction);
  f(s.last_direction);
  f(s.direction_held);
  f(s.facing);
  f(s.start_wait);
  f(s.flash);
  f(s.bonus_flash);
  f(s.end_wait);
  f(s.pending_scans);
  f(s.hero_mode);
  f(s.countdown_frequency);
  f(s.countdown_step);
}

template <typename F>
void ForEachAnimField(F&& f) {
  AnimationCounters& a = anim;
  f(a.anim_tick);
  f(a.hero_frame);
  f(a.run_frame);
  f(a.exit_frame);
  f(a.diamond_frame);
  f(a.magic_frame);
  f(a.amoeba_frame);
  f(a.square_frame);
  f(a.butterfly_frame);
  f(a.cover_frame);
  f(a.bonus_frame);
}

SoftTimer& Slot(int n) { return const_cast<SoftTimer&>(SoftTimerSlot(n)); }

// The game's key handling while a cave is played: only the arrows steer.
void HandleGameKey(int32_t key) {
  if (session.game_state != kPlaying) return;
  for (int d = 1; d <= 4; ++d) {
    if (key == kArrowKeys[d]) {
      session.last_direction = d;
      session.direction = d;
    }
  }
}

}  // namespace

Snapshot Engine::Capture() const {
  Snapshot s;
  const int n = width_ * height_;
  s.tiles.resize(n);
  s.state.resize(n);
  int i = 0;
  for (int x = 1; x <= width_; ++x) {
    for (int y = 1; y <= height_; ++y, ++i) {
      s.tiles[i] = grid.Tile(x, y);
      s.state[i] = grid.State(x, y);
    }
  }
  size_t k = 0;
  ForEachSessionField([&](auto& field) { s.session[k++] = field.load(); });
  k = 0;
  ForEachAnimField([&](auto& field) { s.anim[k++] = field.load(); });
  for (int slot = 1; slot <= 5; ++slot)
    s.countdown[slot] = Slot(slot).countdown.load();
  s.seed = RandomSeed();
  s.now = g_host->now;
  for (int d = 1; d <= 4; ++d)
    if (KeyDown(kArrowKeys[d])) s.keys |= 1 << (d - 1);
  if (KeyDown(vk::kSpace)) s.keys |= 16;
  s.scans = scans_;
  return s;
}

void Engine::Restore(const Snapshot& s) {
  int i = 0;
  for (int x = 1; x <= width_; ++x) {
    for (int y = 1; y <= height_; ++y, ++i) {
      grid.Tile(x, y) = s.tiles[i];
      grid.State(x, y) = s.state[i];
    }
  }
  size_t k = 0;
  ForEachSessionField([&](auto& field) {
    using T = typename std::remove_reference_t<decltype(field)>::value_type;
    field.store(static_cast<T>(s.session[k++]));
  });
  k = 0;
  ForEachAnimField([&](auto& field) { field.store(s.anim[k++]); });
  for (int slot = 1; slot <= 5; ++slot) {
    Slot(slot).countdown.store(s.countdown[slot]);
    Slot(slot).busy.store(0);
  }
  SetRandomSeed(s.seed);
  g_host->now = s.now;
  g_host->events.clear();
  for (int d = 1; d <= 4; ++d)
    input.key_down[kArrowKeys[d]] = (s.keys >> (d - 1)) & 1;
  input.key_down[vk::kSpace] = (s.keys >> 4) & 1;
  input.count = 0;
  scans_ = s.scans;
}

void Engine::Deliver(int key, bool down) {
  HostEvent e;
  e.type = down ? HostEventType::kKeyDown : HostEventType::kKeyUp;
  e.key = key;
  g_host->events.push_back({g_host->now, e});
}

// The part of a loop pass after its pump's sleep: one event, one key, the
// hero's mode and the scans asked for.
void Engine::RestOfPass() {
  auto& events = g_host->events;
  if (!events.empty() && events.front().at <= g_host->now) {
    const HostEvent e = events.front().event;
    events.pop_front();
    const int key = e.key & 0xFF;
    if (e.type == HostEventType::kKeyDown) {
      if (input.count < kKeyQueueSize) input.queue[input.count++] = key;
      input.key_down[key] = 1;
    } else if (e.type == HostEventType::kKeyUp) {
      input.key_down[key] = 0;
    }
  }
  if (KeyAvailable()) HandleGameKey(ReadKey());
  FlushKeys();
  if (session.direction != 0) {
    session.hero_mode = 5;
  } else if (session.hero_mode == 5) {
    session.hero_mode = 0;
  }
  const int32_t scans = session.pending_scans.exchange(0);
  for (int i = 0; i < scans; ++i) {
    std::lock_guard<std::mutex> lock(CaveLock());
    CaveScan();
    ++scans_;
  }
}

void Engine::Step(Move m) {
  // Keys that are no longer wanted go up first, then the new ones go down,
  // all at the moment right after the scan.
  const bool want_space = m.space && m.direction != 0;
  for (int d = 1; d <= 4; ++d) {
    if (KeyDown(kArrowKeys[d]) && d != m.direction)
      Deliver(kArrowKeys[d], false);
  }
  if (KeyDown(vk::kSpace) && !want_space) Deliver(vk::kSpace, false);
  if (want_space && !KeyDown(vk::kSpace)) Deliver(vk::kSpace, true);
  if (m.direction != 0 && !KeyDown(kArrowKeys[m.direction]))
    Deliver(kArrowKeys[m.direction], true);

  const uint32_t before = scans_;
  RestOfPass();
  while (scans_ == before && session.game_state != kExitBonus) {
    g_host->Sleep(1);
    RestOfPass();
  }
  g_host->Sleep(1);
}

bool Engine::Run(const CaveRecord& record, int cave_number, uint32_t seed,
                 const std::function<void(Engine&)>& body) {
  SearchHost host;
  host.start_of_day = seed;
  g_host = &host;
  InstallHost(&host);
  InitSoundTable();
  StartTickClock(512);
  episode.Cave(cave_number) = record;
  session.cave_number = cave_number;

  Engine engine;
  engine.width_ = std::clamp<int>(record.width, 0, kMaxWidth);
  engine.height_ = std::clamp<int>(record.height, 0, kMaxHeight);
  bool appeared = false;
  // A cave whose hero never comes is given up after this much virtual time.
  constexpr uint32_t kAppearLimit = 60000;
  host.on_pump = [&] {
    if (appeared || host.searching) return;
    if (session.game_state != kPlaying && host.now < kAppearLimit) return;
    appeared = session.game_state == kPlaying;
    host.searching = true;
    if (appeared) {
      engine.scans_ = 0;
      engine.root_ = engine.Capture();
      body(engine);
      engine.Restore(engine.root_);
    }
    host.events.clear();
    HostEvent f12;
    f12.key = vk::kF12;
    host.events.push_back({host.now, f12});
  };
  PlayCaves(cave_number, true);
  StopTickClock();
  InstallHost(nullptr);
  g_host = nullptr;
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
    const Snapshot s = engine.Capture();
    if (Completed(s)) break;
  }
  if (used != nullptr) *used = n;
  return engine.Capture();
}

}  // namespace qz::search
