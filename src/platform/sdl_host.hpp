// The real host on SDL2: a desktop full-screen window showing the 320x240
// frame buffer scaled by whole numbers, keyboard and mouse as the game's
// events, a 1 ms timer thread and the audio output running the mixer.
// No SDL type leaves this file and its .cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/host.hpp"

namespace qz {

class SdlHost : public Host {
 public:
  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Whether OpenWindow starts full screen (the default) or in a window.
  void SetStartFullscreen(bool fullscreen);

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
  bool DisplayAvailable() override;

  uint32_t StartPeriodic(PeriodicCallback callback) override;
  bool StopPeriodic(uint32_t id) override;

  bool OpenAudio(AudioCallback callback) override;
  void CloseAudio() override;

  std::string ExecutablePath() override;
  std::string UserDataFolder() override;
  std::string LastError() override;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace qz
