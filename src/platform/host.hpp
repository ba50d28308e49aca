// The one seam between the game and the machine. Nothing above the hosts
// reads a clock, sleeps, opens a window, plays audio or starts a thread.
#pragma once

#include <cstdint>
#include <string>

namespace qz {

enum class HostEventType : uint8_t {
  kKeyDown,      // key = Windows virtual-key code, repeat flag
  kKeyUp,        // key
  kChar,         // ch = character code (below 256)
  kMouseMove,    // x, y in the 320x240 screen; left, right, shift held
  kMouseButton,  // left, right: the buttons' state after the change
  kClose,        // the window is asked to close (or SIGINT/SIGTERM)
  kDisplayLost,
  kDisplayBack,
  // The window lost the keyboard focus and got it back; in full screen the
  // display goes with it (the host says so through DisplayAvailable).
  kFocusLost,
  kFocusBack,
  kDropFile,  // path = a file dropped on the window
};

struct HostEvent {
  HostEventType type = HostEventType::kKeyDown;
  int key = 0;
  bool repeat = false;
  int ch = 0;
  int x = 0;
  int y = 0;
  bool left = false;
  bool right = false;
  bool shift = false;
  std::string path{};
};

// What a sound copy was asked to do; the headless host keeps a log of these.
enum class SoundAction : uint8_t {
  kPlay,
  kPlayLoop,
  kStop,
  kRewind,
  kFrequency
};

struct SoundCall {
  uint32_t time = 0;
  int sound = 0;
  int copy = 0;
  SoundAction action = SoundAction::kPlay;
  int frequency = 0;
};

// Called once per tick on the periodic thread with the id StartPeriodic gave.
using PeriodicCallback = void (*)(uint32_t id);
// Fills `count` mono float samples at `rate` Hz; runs on the audio thread.
using AudioCallback = void (*)(float* out, int count, int rate);

class Host {
 public:
  virtual ~Host() = default;

  virtual bool OpenWindow(const std::string& title) = 0;
  virtual void CloseWindow() = 0;
  virtual void ShowCursor(bool shown) = 0;
  // At most one pending event; false when there is none.
  virtual bool PollEvent(HostEvent* event) = 0;

  virtual uint32_t Ticks() = 0;
  virtual uint32_t UtcMillisOfDay() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  // Seconds since 1970 in UTC, for dating what the game keeps; 0 unknown.
  virtual int64_t UtcSecondsSinceEpoch() { return 0; }

  // 320x240 RGB565 pixels, `pitch` bytes per row.
  virtual void Present(const uint16_t* pixels, int pitch) = 0;
  // Whether a frame presented now would reach the screen at once. A host
  // that shows frames at the display's pace says no between refreshes, so
  // the game draws only the frames a player sees; one that keeps every
  // frame (tests, the tools) always says yes.
  virtual bool FrameDue() { return true; }
  virtual bool DisplayAvailable() = 0;

  // A 1 ms periodic callback on a thread of its own; returns its id (0:
  // failed).
  virtual uint32_t StartPeriodic(PeriodicCallback callback) = 0;
  virtual bool StopPeriodic(uint32_t id) = 0;

  virtual bool OpenAudio(AudioCallback callback) = 0;
  virtual void CloseAudio() = 0;
  virtual void RecordSound(const SoundCall&) {}

  // Full path of the running program, "" when unknown.
  virtual std::string ExecutablePath() = 0;
  // A folder of the user's own that the game may write into, ending with
  // "/" and made on first use; "" when the host has none.
  virtual std::string UserDataFolder() { return std::string(); }
  // What made the last OpenWindow fail, in words for the player.
  virtual std::string LastError() { return std::string(); }
};

void InstallHost(Host* host);
// The installed host; a headless one is installed when nobody chose.
Host& TheHost();

}  // namespace qz
