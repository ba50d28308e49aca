// The video writer of a quarvel-tool built without FFmpeg: it says how to
// get the option.
#include "video_encoder.hpp"

namespace qz::tool {

struct VideoEncoder::State {};

bool VideoSupported() { return false; }

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string&, int, std::string* error) {
  *error = kHowToGetVideo;
  return false;
}
bool VideoEncoder::AddFrame(const std::vector<uint16_t>&) { return false; }
bool VideoEncoder::AddAudio(const float*, int) { return false; }
bool VideoEncoder::Finish(std::string* error) {
  *error = kHowToGetVideo;
  return false;
}

}  // namespace qz::tool
