#include "platform/web_host.hpp"

#include <algorithm>
#include <vector>

#include "platform/keymap.hpp"
#include "platform/tick_thread.hpp"

// What the worker's script gives the program (web/worker.js).
#define QZ_IMPORT(name) __attribute__((import_module("qz"), import_name(#name)))
extern "C" {
QZ_IMPORT(now) double qz_now();
QZ_IMPORT(utc_ms) double qz_utc_ms();
QZ_IMPORT(wait) void qz_wait(double ms);
QZ_IMPORT(poll) int qz_poll(int32_t* event);
QZ_IMPORT(present) void qz_present(const uint16_t* pixels, int pitch);
QZ_IMPORT(frame_due) int qz_frame_due();
QZ_IMPORT(cursor) void qz_cursor(int shown);
QZ_IMPORT(audio_rate) int qz_audio_rate();
QZ_IMPORT(audio_space) int qz_audio_space();
QZ_IMPORT(audio_push) void qz_audio_push(const float* samples, int count);
QZ_IMPORT(arrived) int qz_arrived(char* path, int capacity);
}

namespace qz {
namespace {

constexpr uint32_t kMsPerDay = 24u * 60u * 60u * 1000u;
// After a longer stall than this (the tab in the background, a debugger)
// the clock starts afresh rather than firing a flood of ticks, as the SDL
// host's timer thread does.
constexpr uint32_t kCatchUpLimitMs = 100;
// Sound is mixed ahead of the worklet by about this many milliseconds.
constexpr int kAudioAheadMs = 60;
constexpr int kAudioRing = 16384;  // samples in the page's ring (page.js)
constexpr int kAudioChunk = 256;

// The page's events, as web/page.js writes them: a type and three numbers.
namespace page_event {
constexpr int kKeyDown = 1;    // virtual key, repeat
constexpr int kKeyUp = 2;      // virtual key
constexpr int kChar = 3;       // character code below 256
constexpr int kMouseMove = 4;  // x, y in the 320x240 screen, buttons
constexpr int kMouseButton = 5;
constexpr int kVisible = 6;  // 1 shown, 0 hidden
constexpr int kPadConnect = 7;
constexpr int kPadButton = 8;  // pad, button (PadButton), down
constexpr int kPadAxis = 9;    // pad, axis (PadAxis), value
constexpr int kClose = 10;
constexpr int kPadDisconnect = 11;
constexpr int kFileArrived = 12;  // its path from qz_arrived
constexpr int kFocus = 13;        // 1 the page has the keyboard, 0 lost it
}  // namespace page_event

// Mouse buttons as the page packs them.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kShift = 4;

}  // namespace

bool WebHost::OpenWindow(const std::string&) { return true; }
void WebHost::CloseWindow() {}
void WebHost::ShowCursor(bool shown) { qz_cursor(shown ? 1 : 0); }

uint32_t WebHost::Ticks() { return static_cast<uint32_t>(qz_now()); }

uint32_t WebHost::UtcMillisOfDay() {
  return static_cast<uint32_t>(static_cast<uint64_t>(qz_utc_ms()) % kMsPerDay);
}

int64_t WebHost::UtcSecondsSinceEpoch() {
  return static_cast<int64_t>(qz_utc_ms() / 1000.0);
}

void WebHost::Sleep(uint32_t ms) {
  const double until = qz_now() + ms;
  for (double left = ms; left > 0; left = until - qz_now()) qz_wait(left);
  RunDueTicks();
  FeedAudio();
}

void WebHost::RunDueTicks() {
  if (periodic_ == nullptr) return;
  const uint32_t now = Ticks();
  if (now - ticks_run_ > kCatchUpLimitMs) ticks_run_ = now - 1;
  // A handler may wait (and so come back here); each millisecond runs once.
  while (periodic_ != nullptr && static_cast<int32_t>(now - ticks_run_) > 0) {
    ++ticks_run_;
    // The handlers run here in the tick thread's stead, with what it would
    // keep of its own (its random generator), so a run recorded here plays
    // back alike on the desktop.
    const TickThreadStandIn stand_in;
    periodic_(periodic_id_);
  }
}

void WebHost::FeedAudio() {
  if (audio_ == nullptr) return;
  const int rate = qz_audio_rate();
  if (rate <= 0) return;  // the page has no sound yet (no gesture so far)
  // Keep the worklet fed without running far ahead of what is heard.
  const int wanted = rate * kAudioAheadMs / 1000;
  static float chunk[kAudioChunk];
  for (int space = qz_audio_space();
       space >= kAudioChunk && kAudioRing - space < wanted;
       space -= kAudioChunk) {
    std::fill(chunk, chunk + kAudioChunk, 0.0f);
    audio_(chunk, kAudioChunk, rate);
    qz_audio_push(chunk, kAudioChunk);
  }
}

void WebHost::Present(const uint16_t* pixels, int pitch) {
  qz_present(pixels, pitch);
}

bool WebHost::FrameDue() { return qz_frame_due() != 0; }

uint32_t WebHost::StartPeriodic(PeriodicCallback callback) {
  if (periodic_id_ != 0 || callback == nullptr) return 0;
  periodic_ = callback;
  periodic_id_ = next_periodic_id_++;
  ticks_run_ = Ticks();
  FreshTickThread();  // as a thread started now would have it
  return periodic_id_;
}

bool WebHost::StopPeriodic(uint32_t id) {
  if (id == 0 || id != periodic_id_) return false;
  periodic_ = nullptr;
  periodic_id_ = 0;
  return true;
}

bool WebHost::OpenAudio(AudioCallback callback) {
  audio_ = callback;
  return callback != nullptr;
}

bool WebHost::PollEvent(HostEvent* event) {
  std::vector<HostEvent> repeated;
  pads_.Repeat(Ticks(), &repeated);
  made_.insert(made_.end(), repeated.begin(), repeated.end());
  // One page event may make several of the game's (a key and the control
  // character it types); they go out one per call.
  while (made_.empty() && TakePageEvent()) {
  }
  if (made_.empty()) return false;
  *event = made_.front();
  made_.pop_front();
  return true;
}

bool WebHost::TakePageEvent() {
  int32_t raw[4] = {};
  if (qz_poll(raw) == 0) return false;
  HostEvent e;
  std::vector<HostEvent> made;
  PadInput pad;
  pad.pad = raw[1];
  switch (raw[0]) {
    case page_event::kKeyDown: {
      e.type = HostEventType::kKeyDown;
      e.key = raw[1] & 0xFF;
      e.repeat = raw[2] != 0;
      made_.push_back(e);
      if (const int control = ControlCharacterFor(e.key)) {
        HostEvent typed;
        typed.type = HostEventType::kChar;
        typed.ch = control;
        made_.push_back(typed);
      }
      return true;
    }
    case page_event::kKeyUp:
      e.type = HostEventType::kKeyUp;
      e.key = raw[1] & 0xFF;
      break;
    case page_event::kChar:
      if (raw[1] <= 0 || raw[1] > 255) return true;
      e.type = HostEventType::kChar;
      e.ch = raw[1];
      break;
    case page_event::kMouseMove:
      e = MouseMoveEvent(raw[1], raw[2], (raw[3] & kLeft) != 0,
                         (raw[3] & kRight) != 0, (raw[3] & kShift) != 0);
      break;
    case page_event::kMouseButton:
      e.type = HostEventType::kMouseButton;
      e.left = (raw[1] & kLeft) != 0;
      e.right = (raw[1] & kRight) != 0;
      break;
    case page_event::kVisible:
      visible_ = raw[1] != 0;
      e.type =
          visible_ ? HostEventType::kDisplayBack : HostEventType::kDisplayLost;
      if (!visible_) {
        // Keys held when the tab went away are never seen going up.
        made.clear();
        pads_.ReleaseAll(&made);
        made_.insert(made_.end(), made.begin(), made.end());
      }
      break;
    case page_event::kFileArrived: {
      char path[1024];
      const int n = qz_arrived(path, sizeof path);
      if (n <= 0 || n > static_cast<int>(sizeof path)) return true;
      e.type = HostEventType::kDropFile;
      e.path.assign(path, static_cast<size_t>(n));
      break;
    }
    case page_event::kFocus:
      e.type =
          raw[1] != 0 ? HostEventType::kFocusBack : HostEventType::kFocusLost;
      break;
    case page_event::kClose:
      e.type = HostEventType::kClose;
      break;
    case page_event::kPadConnect:
    case page_event::kPadDisconnect:
    case page_event::kPadButton:
    case page_event::kPadAxis:
      if (raw[0] == page_event::kPadConnect) {
        pad.kind = PadInput::Kind::kConnect;
      } else if (raw[0] == page_event::kPadDisconnect) {
        pad.kind = PadInput::Kind::kDisconnect;
      } else if (raw[0] == page_event::kPadButton) {
        if (raw[2] < 0 || raw[2] >= kPadButtonCount) return true;
        pad.kind = PadInput::Kind::kButton;
        pad.button = static_cast<PadButton>(raw[2]);
        pad.down = raw[3] != 0;
      } else {
        if (raw[2] < 0 || raw[2] > 1) return true;
        pad.kind = PadInput::Kind::kAxis;
        pad.axis = static_cast<PadAxis>(raw[2]);
        pad.value = raw[3];
      }
      ApplyPadInput(pad, &pads_, Ticks(), &made);
      made_.insert(made_.end(), made.begin(), made.end());
      return true;
    default:
      return true;  // unknown to this build: skipped
  }
  made_.push_back(e);
  return true;
}

}  // namespace qz
