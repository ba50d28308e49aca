#include "platform/headless_host.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/tick_thread.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;
constexpr uint32_t kMsPerDay = 24u * 60u * 60u * 1000u;

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

HeadlessHost::HeadlessHost(Clock clock)
    : clock_(clock), real_start_ns_(SteadyNs()) {}

// A std::thread destroyed while still joinable ends the program, so a running timer is stopped and
// joined first.
HeadlessHost::~HeadlessHost() {
  if (periodic_id_ != 0) StopPeriodic(periodic_id_);
}

void HeadlessHost::AddEvent(uint32_t at, const HostEvent& event) {
  Scheduled s;
  s.at = at;
  s.order = event_order_++;
  s.event = event;
  Schedule(s);
}

void HeadlessHost::AddPadInput(uint32_t at, const PadInput& input) {
  Scheduled s;
  s.at = at;
  s.order = event_order_++;
  s.is_pad = true;
  s.pad = input;
  Schedule(s);
}

void HeadlessHost::Schedule(Scheduled s) {
  // Stable insert: same-time events keep the order they were added in.
  auto pos = std::upper_bound(
      events_.begin(), events_.end(), s,
      [](const Scheduled& a, const Scheduled& b) { return a.at < b.at; });
  events_.insert(pos, s);
}

// AddKeyPress(100, key, 'a', 50) queues key down at 100, the character at 100 and key up at 150;
// the first two keep that order because Schedule inserts after equal times.
void HeadlessHost::AddKeyPress(uint32_t at, int key, int ch, uint32_t hold) {
  HostEvent down;
  down.type = HostEventType::kKeyDown;
  down.key = key;
  AddEvent(at, down);
  if (ch != 0) {
    HostEvent typed;
    typed.type = HostEventType::kChar;
    typed.ch = ch;
    AddEvent(at, typed);
  }
  HostEvent up;
  up.type = HostEventType::kKeyUp;
  up.key = key;
  AddEvent(at + hold, up);
}

bool HeadlessHost::OpenWindow(const std::string& title) {
  title_ = title;
  window_open_ = true;
  return true;
}

void HeadlessHost::CloseWindow() { window_open_ = false; }

bool HeadlessHost::PollEvent(HostEvent* event) {
  // Runs before the queue is looked at, so an event the hook adds for the present tick can go out
  // in this same call.
  if (on_pump_) on_pump_();
  if (PollPadEvent(event)) return true;
  if (events_.empty() || events_.front().at > Ticks()) return false;
  *event = events_.front().event;
  events_.pop_front();
  // The flags change on delivery, not when the event falls due, so DisplayAvailable agrees with
  // what the game has been told.
  if (event->type == HostEventType::kDisplayLost) display_available_ = false;
  if (event->type == HostEventType::kDisplayBack) display_available_ = true;
  if (event->type == HostEventType::kFocusLost) focused_ = false;
  if (event->type == HostEventType::kFocusBack) focused_ = true;
  return true;
}

bool HeadlessHost::PollPadEvent(HostEvent* event) {
  std::vector<HostEvent> made;
  pads_.Repeat(Ticks(), &made);
  // Pad input makes no event of its own; what it makes comes first.
  while (made.empty() && from_pads_.empty() && !events_.empty() &&
         events_.front().at <= Ticks() && events_.front().is_pad) {
    ApplyPadInput(events_.front().pad, &pads_, Ticks(), &made);
    events_.pop_front();
  }
  if (!made.empty())
    from_pads_.insert(from_pads_.end(), made.begin(), made.end());
  if (from_pads_.empty()) return false;
  *event = from_pads_.front();
  from_pads_.pop_front();
  return true;
}

uint32_t HeadlessHost::Ticks() {
  if (clock_ == Clock::kVirtual) return now_;
  return static_cast<uint32_t>((SteadyNs() - real_start_ns_) / 1000000);
}

uint32_t HeadlessHost::UtcMillisOfDay() {
  // The sum is made in 64 bits so that it cannot wrap before the remainder is taken: a start of
  // 86399000 plus 2000 ticks gives 1000, just past midnight.
  return static_cast<uint32_t>((uint64_t{start_of_day_} + Ticks()) % kMsPerDay);
}

void HeadlessHost::Sleep(uint32_t ms) {
  if (clock_ == Clock::kReal) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  // Ticks from now to the next one that calls a handler (0: not known).
  uint32_t due = 0;
  if (clock_jump_ && ms > 0) {
    const uint32_t quiet = QuietMillis(&due);
    if (periodic_ != nullptr && periodic_id_ != 0) {
      // Handlers that wake nobody (SetSoftTimerWakes) still run on their own
      // ticks within the stretch, in the tick thread's stead.
      if (quiet > 0) {
        const TickThreadStandIn stand_in;
        RunQuietStretch(periodic_id_, quiet, &now_);
      }
    } else {
      now_ += quiet;
    }
    due = 0;
  }
  for (uint32_t i = 0; i < ms; ++i) {
    ++now_;
    if (periodic_ != nullptr && periodic_id_ != 0) {
      if (clock_jump_ && due == 0) due = TicksUntilHandler(1u << 30);
      if (clock_jump_ && due > 1) {
        // A jumping clock's periodic source is the tick clock's: a tick in
        // which no handler falls due only counts down.
        PassQuietTicks(1);
        --due;
      } else {
        // The handlers run here in the tick thread's stead, with its state.
        const TickThreadStandIn stand_in;
        if (clock_jump_)
          TickOnLoopThread(periodic_id_);
        else
          periodic_(periodic_id_);
        due = 0;
      }
    }
    if (time_limit_ != 0 && now_ > time_limit_) {
      std::fprintf(stderr,
                   "headless host: virtual time limit of %u ms passed\n",
                   time_limit_);
      std::abort();
    }
  }
}

uint32_t HeadlessHost::QuietMillis(uint32_t* due) {
  uint32_t wake = 0;
  const bool asked = TakeWake(&wake);
  // Keys waiting in the queue and pads (whose buttons repeat on the clock)
  // keep every pass.
  if (KeyAvailable() || !from_pads_.empty() || pads_.count() > 0) return 0;
  // The tick that calls the next handler, the first event's time and the
  // moment asked for each need a pass of their own.
  constexpr uint32_t kMost = 1u << 30;
  uint32_t quiet = kMost;
  auto before = [&](uint32_t at) {
    const int32_t ahead = static_cast<int32_t>(at - now_);
    quiet = std::min<uint32_t>(quiet, ahead > 1 ? ahead - 1 : 0);
  };
  if (periodic_ != nullptr && periodic_id_ != 0) {
    const uint32_t handler = TicksUntilHandler(kMost, /*waking_only=*/true);
    if (handler < kMost) before(now_ + handler);
    *due = handler < kMost ? handler : 0;
  }
  if (!events_.empty()) before(events_.front().at);
  if (asked) before(wake);
  if (time_limit_ != 0) before(time_limit_ + 1);
  // With nothing due at all the clock does not run off by itself.
  return quiet == kMost ? 0 : quiet;
}

void HeadlessHost::Present(const uint16_t* pixels, int pitch) {
  ++frames_presented_;
  last_frame_.resize(kScreenW * kScreenH);
  // The pitch counts bytes, so rows are stepped through a byte pointer; padding beyond 320 pixels
  // is left out of the copy.
  const auto* row = reinterpret_cast<const uint8_t*>(pixels);
  for (int y = 0; y < kScreenH; ++y, row += pitch) {
    std::copy_n(reinterpret_cast<const uint16_t*>(row), kScreenW,
                last_frame_.begin() + y * kScreenW);
  }
}

uint32_t HeadlessHost::StartPeriodic(PeriodicCallback callback) {
  if (periodic_id_ != 0) return 0;
  periodic_ = callback;
  periodic_id_ = next_periodic_id_++;
  if (clock_ == Clock::kReal) {
    // StopPeriodic leaves this flag set, and a new thread would end at once without the reset.
    timer_stop_ = false;
    const uint32_t id = periodic_id_;
    timer_thread_ = std::thread([this, callback, id] {
      auto next = std::chrono::steady_clock::now();
      while (!timer_stop_.load(std::memory_order_acquire)) {
        // Counted from the previous deadline, not from now, so a late tick is caught up instead of
        // shifting all that follow.
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
        callback(id);
      }
    });
  } else {
    FreshTickThread();  // as a thread started now would have it
  }
  return periodic_id_;
}

bool HeadlessHost::StopPeriodic(uint32_t id) {
  if (id == 0 || id != periodic_id_) return false;
  if (timer_thread_.joinable()) {
    timer_stop_.store(true, std::memory_order_release);
    // Once this returns no callback is still running, so the fields below can be cleared.
    timer_thread_.join();
  }
  periodic_id_ = 0;
  periodic_ = nullptr;
  return true;
}

bool HeadlessHost::OpenAudio(AudioCallback callback) {
  audio_ = callback;
  return true;
}

std::vector<float> HeadlessHost::RenderAudio(int count, int rate) {
  std::vector<float> out(count, 0.0f);
  if (audio_ != nullptr) audio_(out.data(), count, rate);
  return out;
}

void HeadlessHost::RecordSound(const SoundCall& call) {
  if (!record_sound_) return;
  SoundCall c = call;
  // The host's own clock replaces whatever time the caller filled in.
  c.time = Ticks();
  std::lock_guard<std::mutex> lock(sound_log_mutex_);
  sound_log_.push_back(c);
}

}  // namespace qz
