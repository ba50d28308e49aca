// Recordings come from other players and from damaged disks: no crash, a
// refused one leaves what it was read into as it was, one that loads writes
// back to the same bytes it gives when read again, and playing it ends: by
// itself, or at once when the viewer presses F12, whatever its keys, its
// display losses and its length say.

#include <memory>
#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "game/recorder.hpp"
#include "platform/headless_host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/pack_loaders.hpp"
#include "resources/recordings.hpp"

namespace qz::fuzz {

// The viewer leaves at a moment the input chooses, within this much virtual
// time: a playback still going by then must end at once.
inline constexpr uint32_t kViewerWaitsMs = 3 * 60 * 1000;
// What "at once" may take: the pass that reads the key.
inline constexpr uint32_t kLeavingMs = 100;

// "" when the playback ended as it must, else what went wrong.
inline const char* PlayRecordingChecked(const Recording& r, uint32_t leave_at) {
  static const bool sounds = (LoadSounds(), true);
  (void)sounds;
  auto host = std::make_unique<HeadlessHost>();
  host->SetRecordSound(false);
  host->SetStartTimeOfDay(7 * 60 * 60 * 1000);
  bool pressed = false;
  HeadlessHost* h = host.get();
  host->SetOnPump([&] {
    if (!pressed && h->Ticks() >= leave_at) {
      pressed = true;
      h->AddKeyPress(h->Ticks(), vk::kF12, 0, 10);
    }
  });
  InstallHost(host.get());
  StartTickClock(512);
  PlayRecording(r, false);
  const uint32_t ended = host->Ticks();
  StopTickClock();
  ReleaseSoundCopies();
  InstallHost(nullptr);
  if (pressed && ended > leave_at + kLeavingMs)
    return "a playback went on after the viewer pressed F12";
  return nullptr;
}

inline const char* CheckRecording(const uint8_t* data, size_t size) {
  Recording before;
  before.score = 12345;
  Recording r = before;
  const std::string status = DecodeRecording(data, size, &r);
  if (!status.empty()) {
    if (!(r == before)) return "a refused recording changed its destination";
    return nullptr;
  }
  const std::vector<uint8_t> again = EncodeRecording(r);
  Recording back;
  if (!DecodeRecording(again.data(), again.size(), &back).empty())
    return "a recording written back does not load";
  if (!(back == r)) return "a recording written back reads differently";
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return PlayRecordingChecked(r, 1 + h % kViewerWaitsMs);
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckRecording)
