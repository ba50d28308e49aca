// The headless host of `replay --video`: it presents at a display's pace
// (kVideoFps), hands each refresh's frame to the video and renders the
// game's mixer into its sound track millisecond by millisecond, so picture
// and sound keep the game's own time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless_host.hpp"
#include "video_encoder.hpp"

namespace qz::tool {

class VideoHost : public HeadlessHost {
 public:
  // `expected_ms`: how long the run should take, for the progress bar (0:
  // not known); the bar shows only on a terminal.
  VideoHost(VideoEncoder* encoder, uint32_t expected_ms);

  // The video starts now and ends at End, which writes the frames still
  // owed; false (with `error`) when anything could not be encoded.
  void Begin();
  bool End(std::string* error);
  uint64_t frames() const { return next_slot_; }
  // Milliseconds since Begin.
  uint32_t Length() { return Ticks() - origin_; }

  bool FrameDue() override;
  void Present(const uint16_t* pixels, int pitch) override;
  void Sleep(uint32_t ms) override;

 private:
  uint64_t SlotAt(uint32_t ticks) const;
  void EmitUntil(uint64_t slot);
  void Progress(bool last);

  VideoEncoder* encoder_;
  uint32_t expected_ms_;
  bool running_ = false;
  bool failed_ = false;
  bool show_progress_ = false;
  uint32_t origin_ = 0;
  uint32_t next_due_ = 0;
  uint64_t next_slot_ = 0;
  uint32_t shown_at_ = 0;
  std::vector<uint16_t> held_;
  std::vector<float> samples_;
};

}  // namespace qz::tool
