// The browser's host: the program runs in a Web Worker of the page, on the
// real clock and on one thread. Its waits run the tick handler once for
// every millisecond that passed, as the headless host does on its virtual
// clock, so the game keeps the desktop game's time. Frames, keys, the mouse,
// pads and sound pass to and from the page through shared buffers, which
// the worker's script (web/site/worker.js) reads and writes for the
// functions this host imports. A file the player drops on the page (or
// picks) is copied into the game's folder and then dropped on the game as
// on the desktop window.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/host.hpp"
#include "platform/pad_map.hpp"

namespace qz {

class WebHost : public Host {
 public:
  bool OpenWindow(const std::string& title) override;
  void CloseWindow() override;
  void ShowCursor(bool shown) override;
  bool PollEvent(HostEvent* event) override;
  uint32_t Ticks() override;
  uint32_t UtcMillisOfDay() override;
  int64_t UtcSecondsSinceEpoch() override;
  void Sleep(uint32_t ms) override;
  void Present(const uint16_t* pixels, int pitch) override;
  bool FrameDue() override;
  bool DisplayAvailable() override { return visible_; }
  uint32_t StartPeriodic(PeriodicCallback callback) override;
  bool StopPeriodic(uint32_t id) override;
  bool OpenAudio(AudioCallback callback) override;
  void CloseAudio() override { audio_ = nullptr; }
  std::string ExecutablePath() override { return "/game/quarvel-zint"; }
  // Everything the player keeps lives here; the page stores it.
  std::string UserDataFolder() override { return "/data/"; }

 private:
  void RunDueTicks();
  void FeedAudio();
  bool TakePageEvent();

  PeriodicCallback periodic_ = nullptr;
  uint32_t periodic_id_ = 0;
  uint32_t next_periodic_id_ = 1;
  uint32_t ticks_run_ = 0;  // the clock's millisecond the handlers reached
  AudioCallback audio_ = nullptr;
  bool visible_ = true;
  PadSet pads_;
  std::deque<HostEvent> made_;  // from one page event, not yet delivered
};

}  // namespace qz
