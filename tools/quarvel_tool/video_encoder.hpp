// Writes a run as a video file with its sound: VP9 and Opus in WebM (every
// pixel kept, the encoder losing nothing), H.264 and AAC in MP4 (the kind
// every device plays), chosen by the file's extension. Built on FFmpeg's
// libraries when the build found them; without them Open says how to get
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qz::tool {

// The pace the game presents at on a display, and the rate its mixer
// renders the sound track at (Opus takes no other).
inline constexpr int kVideoFps = 60;
inline constexpr int kVideoAudioRate = 48000;
inline constexpr int kMaxVideoScale = 8;

// Whether this quarvel-tool can write videos at all.
bool VideoSupported();
// What to do to get the option, for the message when it is missing.
inline constexpr char kHowToGetVideo[] =
    "this quarvel-tool was built without FFmpeg's libraries; install "
    "libavformat-dev libavcodec-dev (Debian) and build it again to write "
    "videos";

// The colour of an RGB565 pixel as limited-range BT.601 luma and chroma,
// the way the encoder stores it; every RGB565 colour comes back exactly
// through the standard inverse.
struct Yuv {
  uint8_t y, u, v;
};
Yuv YuvOf(uint16_t rgb565);

class VideoEncoder {
 public:
  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // `path` ends in .webm or .mp4 (any case); the picture is the game's
  // 320x240 scaled by `scale` with every pixel a square block. The file is
  // written beside `path` and only takes its name when Finish succeeds.
  bool Open(const std::string& path, int scale, std::string* error);
  // One frame of 320 x 240 RGB565 pixels, 1/kVideoFps s long.
  bool AddFrame(const std::vector<uint16_t>& pixels);
  // Mono samples at kVideoAudioRate, from -1 to 1.
  bool AddAudio(const float* samples, int count);
  bool Finish(std::string* error);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace qz::tool
