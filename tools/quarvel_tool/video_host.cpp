#include "video_host.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/display.hpp"

namespace qz::tool {
namespace {

constexpr int kSamplesPerMs = kVideoAudioRate / 1000;
constexpr int kBarWidth = 30;

}  // namespace

VideoHost::VideoHost(VideoEncoder* encoder, uint32_t expected_ms)
    : encoder_(encoder),
      expected_ms_(expected_ms),
      held_(size_t{kScreenWidth} * kScreenHeight, 0) {
  show_progress_ = ::isatty(STDERR_FILENO) == 1;
}

void VideoHost::Begin() {
  running_ = true;
  origin_ = Ticks();
  next_due_ = origin_;
  next_slot_ = 0;
}

uint64_t VideoHost::SlotAt(uint32_t ticks) const {
  return uint64_t{ticks - origin_} * kVideoFps / 1000;
}

bool VideoHost::FrameDue() { return !running_ || Ticks() >= next_due_; }

void VideoHost::EmitUntil(uint64_t slot) {
  for (; next_slot_ < slot; ++next_slot_)
    if (!failed_ && !encoder_->AddFrame(held_)) failed_ = true;
}

void VideoHost::Present(const uint16_t* pixels, int pitch) {
  HeadlessHost::Present(pixels, pitch);
  if (!running_) return;
  // The refresh this frame is shown in: the ones before it keep showing
  // the frame before, as a screen does while the game is busy.
  const uint64_t slot = SlotAt(Ticks());
  EmitUntil(slot);
  held_ = last_frame();
  next_due_ = origin_ + static_cast<uint32_t>(
                            ((slot + 1) * 1000 + kVideoFps - 1) / kVideoFps);
}

void VideoHost::Sleep(uint32_t ms) {
  for (uint32_t i = 0; i < ms; ++i) {
    HeadlessHost::Sleep(1);
    if (!running_) continue;
    // Sounds started in this millisecond are heard from its end on, as the
    // device hears them a buffer later.
    samples_ = RenderAudio(kSamplesPerMs, kVideoAudioRate);
    if (!failed_ && !encoder_->AddAudio(samples_.data(), kSamplesPerMs))
      failed_ = true;
    if (show_progress_ && Ticks() - shown_at_ >= 250) Progress(false);
  }
}

void VideoHost::Progress(bool last) {
  shown_at_ = Ticks();
  const uint32_t done = Ticks() - origin_;
  // A run whose length was not kept (a built-in solution) shows how far it
  // has come, without a bar that cannot know its end.
  if (expected_ms_ == 0 && !last) {
    std::fprintf(stderr, "\rquarvel-tool replay: %u:%02u of the run so far",
                 done / 60000, done / 1000 % 60);
    std::fflush(stderr);
    return;
  }
  char bar[kBarWidth + 1];
  const int filled =
      last ? kBarWidth
           : static_cast<int>(std::min<uint64_t>(
                 kBarWidth, uint64_t{done} * kBarWidth / expected_ms_));
  std::fill_n(bar, kBarWidth, '.');
  std::fill_n(bar, filled, '#');
  bar[kBarWidth] = '\0';
  const uint32_t total = last ? done : expected_ms_;
  std::fprintf(stderr, "\rquarvel-tool replay: [%s] %u:%02u of %u:%02u%s", bar,
               done / 60000, done / 1000 % 60, total / 60000, total / 1000 % 60,
               last ? "        \n" : "");
  std::fflush(stderr);
}

bool VideoHost::End(std::string* error) {
  // Every refresh up to the end of the run shows, the last one too.
  const uint32_t length = Ticks() - origin_;
  EmitUntil((uint64_t{length} * kVideoFps + 999) / 1000);
  running_ = false;
  if (show_progress_) Progress(true);
  if (failed_) {
    encoder_->Finish(error);
    if (error->empty()) *error = "the video could not be encoded";
    return false;
  }
  return encoder_->Finish(error);
}

}  // namespace qz::tool
