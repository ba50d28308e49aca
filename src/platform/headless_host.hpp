// A host without a screen, for tests and the companion tool.
//
// In virtual time (the default) Sleep(1) advances the clock by 1 ms and runs
// the periodic callback synchronously, so minutes of play take a fraction of a
// second and every run with the same script gives the same frames. The
// periodic callback sees the state a timer thread of its own would keep (see
// platform/tick_thread.hpp), so a run ends as it would in the real program.
// Real-time mode uses the steady clock and a real timer thread, for the
// thread soak and for checking the virtual clock against the real one.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.hpp"
#include "platform/pad_map.hpp"

namespace qz {

class HeadlessHost : public Host {
 public:
  enum class Clock { kVirtual, kReal };

  explicit HeadlessHost(Clock clock = Clock::kVirtual);
  ~HeadlessHost() override;

  // --- set-up by tests and the tool ---
  // UTC milliseconds of the day at virtual time 0.
  void SetStartTimeOfDay(uint32_t ms) { start_of_day_ = ms; }
  // Events are delivered in time order once the clock reaches their time.
  void AddEvent(uint32_t at, const HostEvent& event);
  // Convenience: a key press as a player makes it (key down, typed
  // character when `ch` is non-zero, key up `hold` ms later).
  void AddKeyPress(uint32_t at, int key, int ch = 0, uint32_t hold = 50);
  // A pad plugged in or out, a button or the stick moved: turned into key
  // events when the clock reaches it, by where the game is at that moment,
  // as the SDL host does with a real pad.
  void AddPadInput(uint32_t at, const PadInput& input);
  // Called at every PollEvent, that is once per PumpMessages.
  void SetOnPump(std::function<void()> on_pump) {
    on_pump_ = std::move(on_pump);
  }
  // Virtual time only: puts the clock back (or forward) to `ms`, for a game
  // put back to a snapshot taken then. Events still queued stay queued.
  void RewindClock(uint32_t ms) { now_ = ms; }
  void ClearEvents() { events_.clear(); }
  // Virtual time only: Sleep goes straight on to the next millisecond at
  // which something falls due (a timer handler, an event, a moment a loop
  // waits for), skipping the loop passes between, which would find nothing
  // to do. Runs end as they do stepping every millisecond; only fewer
  // frames are presented, so tests that count passes or frames keep it off.
  // The periodic source must then be the tick clock's (StartTickClock).
  void SetClockJump(bool jump) { clock_jump_ = jump; }
  // Virtual time after which the run is considered hung and aborted.
  void SetTimeLimit(uint32_t ms) { time_limit_ = ms; }
  void SetRecordSound(bool record) { record_sound_ = record; }
  void SetExecutablePath(std::string path) { exe_path_ = std::move(path); }
  void SetDisplayAvailable(bool available) { display_available_ = available; }
  // As the game's own window, the host starts in full screen, where a
  // focus event takes the display away or gives it back.
  void SetFullscreen(bool fullscreen) { fullscreen_ = fullscreen; }

  // --- what the run left behind ---
  const std::vector<uint16_t>& last_frame() const { return last_frame_; }
  uint64_t frames_presented() const { return frames_presented_; }
  const std::vector<SoundCall>& sound_log() const { return sound_log_; }
  void ClearSoundLog() { sound_log_.clear(); }
  bool window_open() const { return window_open_; }
  bool cursor_shown() const { return cursor_shown_; }
  bool periodic_running() const { return periodic_id_ != 0; }
  int pads_connected() const { return pads_.count(); }
  // Pulls mono samples from the audio callback as a device would.
  std::vector<float> RenderAudio(int count, int rate);

  // --- Host ---
  bool OpenWindow(const std::string& title) override;
  void CloseWindow() override;
  void ShowCursor(bool shown) override { cursor_shown_ = shown; }
  bool PollEvent(HostEvent* event) override;
  uint32_t Ticks() override;
  uint32_t UtcMillisOfDay() override;
  void Sleep(uint32_t ms) override;
  void Present(const uint16_t* pixels, int pitch) override;
  bool DisplayAvailable() override {
    return display_available_ && (focused_ || !fullscreen_);
  }
  uint32_t StartPeriodic(PeriodicCallback callback) override;
  bool StopPeriodic(uint32_t id) override;
  bool OpenAudio(AudioCallback callback) override;
  void CloseAudio() override { audio_ = nullptr; }
  void RecordSound(const SoundCall& call) override;
  std::string ExecutablePath() override { return exe_path_; }

  const std::string& window_title() const { return title_; }

 private:
  struct Scheduled {
    uint32_t at = 0;
    uint64_t order = 0;
    HostEvent event;
    bool is_pad = false;
    PadInput pad;
  };
  void Schedule(Scheduled s);
  bool PollPadEvent(HostEvent* event);
  // How many milliseconds may pass at once before the next Sleep's tick;
  // `due` gets the ticks to the next handler when it is looked up.
  uint32_t QuietMillis(uint32_t* due);

  Clock clock_;
  uint32_t now_ = 0;  // virtual milliseconds
  uint32_t start_of_day_ = 0;
  uint32_t time_limit_ = 0;
  bool clock_jump_ = false;
  std::deque<Scheduled> events_;
  uint64_t event_order_ = 0;
  std::function<void()> on_pump_;
  PadSet pads_;
  std::deque<HostEvent> from_pads_;  // made by pads, not yet delivered
  bool record_sound_ = true;
  std::vector<uint16_t> last_frame_;
  uint64_t frames_presented_ = 0;
  std::mutex sound_log_mutex_;  // handlers log from the timer thread
  std::vector<SoundCall> sound_log_;
  bool window_open_ = false;
  bool cursor_shown_ = true;
  bool display_available_ = true;
  bool fullscreen_ = true;
  bool focused_ = true;
  std::string title_;
  std::string exe_path_;
  AudioCallback audio_ = nullptr;

  PeriodicCallback periodic_ = nullptr;
  uint32_t periodic_id_ = 0;
  uint32_t next_periodic_id_ = 1;
  std::thread timer_thread_;
  std::atomic<bool> timer_stop_{false};
  int64_t real_start_ns_ = 0;
};

}  // namespace qz
