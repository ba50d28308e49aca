// replay --video: the video decoded again shows the frames the game
// presents, pixel for pixel once scaled back, lasts as long as the run and
// carries the game's sound. A tool built without FFmpeg says how to get the
// option instead.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.hpp"
#include "tool_run.hpp"

#if QZ_TEST_VIDEO
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#endif

namespace qz {
namespace {

using testing::RunTool;

constexpr char kSolution[] = "--solution '*QUARVEL1.EPI' --cave 1";

#if QZ_TEST_VIDEO

struct Decoded {
  int width = 0, height = 0;
  int frames = 0;
  double video_seconds = 0;
  // The frames asked for, as 8-bit RGB from limited-range BT.601.
  std::vector<std::vector<uint8_t>> wanted_rgb;
  std::vector<float> samples;  // mono
  int rate = 0;
};

uint8_t Clamp(double v) {
  return static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v))));
}

std::vector<uint8_t> ToRgb(const AVFrame* f) {
  std::vector<uint8_t> rgb(static_cast<size_t>(f->width) * f->height * 3);
  for (int y = 0; y < f->height; ++y)
    for (int x = 0; x < f->width; ++x) {
      const double l = (f->data[0][y * f->linesize[0] + x] - 16) * 255.0 / 219;
      const double cb =
          (f->data[1][(y / 2) * f->linesize[1] + x / 2] - 128) * 255.0 / 224;
      const double cr =
          (f->data[2][(y / 2) * f->linesize[2] + x / 2] - 128) * 255.0 / 224;
      const double r = l + 1.402 * cr, b = l + 1.772 * cb;
      const double g = (l - 0.299 * r - 0.114 * b) / 0.587;
      uint8_t* o = &rgb[(static_cast<size_t>(y) * f->width + x) * 3];
      o[0] = Clamp(r), o[1] = Clamp(g), o[2] = Clamp(b);
    }
  return rgb;
}

bool Decode(const std::string& path, const std::vector<int>& wanted,
            Decoded* out) {
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
    return false;
  avformat_find_stream_info(format, nullptr);
  AVCodecContext* codecs[2] = {nullptr, nullptr};
  int streams[2] = {-1, -1};
  for (int kind = 0; kind < 2; ++kind) {
    const AVMediaType type =
        kind == 0 ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    streams[kind] = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (streams[kind] < 0) return false;
    const AVCodecParameters* p = format->streams[streams[kind]]->codecpar;
    codecs[kind] = avcodec_alloc_context3(avcodec_find_decoder(p->codec_id));
    avcodec_parameters_to_context(codecs[kind], p);
    if (avcodec_open2(codecs[kind], nullptr, nullptr) < 0) return false;
  }
  out->wanted_rgb.resize(wanted.size());
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](int kind) {
    while (avcodec_receive_frame(codecs[kind], frame) == 0) {
      if (kind == 0) {
        out->width = frame->width, out->height = frame->height;
        for (size_t i = 0; i < wanted.size(); ++i)
          if (wanted[i] == out->frames) out->wanted_rgb[i] = ToRgb(frame);
        ++out->frames;
      } else {
        out->rate = frame->sample_rate;
        const auto* s = reinterpret_cast<const float*>(frame->data[0]);
        if (frame->format == AV_SAMPLE_FMT_FLTP ||
            frame->format == AV_SAMPLE_FMT_FLT)
          out->samples.insert(out->samples.end(), s, s + frame->nb_samples);
      }
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    for (int kind = 0; kind < 2; ++kind)
      if (packet->stream_index == streams[kind]) {
        avcodec_send_packet(codecs[kind], packet);
        drain(kind);
      }
    av_packet_unref(packet);
  }
  for (int kind = 0; kind < 2; ++kind) {
    avcodec_send_packet(codecs[kind], nullptr);
    drain(kind);
    avcodec_free_context(&codecs[kind]);
  }
  const AVStream* v = format->streams[streams[0]];
  out->video_seconds = v->r_frame_rate.num == 60 && v->r_frame_rate.den == 1
                           ? out->frames / 60.0
                           : 0;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&format);
  return true;
}

std::vector<uint8_t> ReadPngRgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgb;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    rgb.clear();
  return rgb;
}

// Pixels of the 320 x 240 `shot` whose colour differs from the middle of
// its square block in the `scale` times larger video frame: at RGB565's own
// precision, or by more than `tolerance` in a channel of 8 bits.
int DifferingPixels(const std::vector<uint8_t>& shot,
                    const std::vector<uint8_t>& frame, int scale,
                    int tolerance) {
  int differ = 0;
  const int w = 320 * scale;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t* a = &shot[(static_cast<size_t>(y) * 320 + x) * 3];
      const uint8_t* b =
          &frame[(static_cast<size_t>(y * scale + scale / 2) * w + x * scale +
                  scale / 2) *
                 3];
      bool near = true;
      for (int i = 0; i < 3; ++i)
        near = near && std::abs(a[i] - b[i]) <= tolerance;
      const bool same = tolerance > 0
                            ? near
                            : std::lround(a[0] * 31 / 255.0) ==
                                      std::lround(b[0] * 31 / 255.0) &&
                                  std::lround(a[1] * 63 / 255.0) ==
                                      std::lround(b[1] * 63 / 255.0) &&
                                  std::lround(a[2] * 31 / 255.0) ==
                                      std::lround(b[2] * 31 / 255.0);
      differ += same ? 0 : 1;
    }
  return differ;
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) sum += s[i] * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

struct VideoCase {
  const char* file;
  int scale;
  // WebM loses nothing; MP4's H.264 blurs edges a little.
  int tolerance;
  int most_differing;
};

class VideoExport : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoExport, ShowsTheGamesFramesForTheRunsLengthWithItsSound) {
  const VideoCase& c = GetParam();
  testing::TempFolder folder;
  const std::string video = folder.File(c.file);
  const testing::ToolRun run =
      RunTool(std::string("replay ") + kSolution + " --video '" + video +
              "' --scale " + std::to_string(c.scale));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("\r"), std::string::npos)
      << "a progress bar off a terminal";
  EXPECT_FALSE(std::filesystem::exists(video + ".part"));

  // Frame k is what the display shows from k/60 s on: the frame the game
  // presents at the first millisecond of that refresh.
  const std::vector<int> wanted = {1, 200, 601, 1234};
  std::string at;
  for (int k : wanted)
    at += (at.empty() ? "" : ",") + std::to_string((k * 1000 + 59) / 60);
  const testing::ToolRun shots =
      RunTool(std::string("replay ") + kSolution + " --screenshot '" +
              folder.File("shot") + "' --at " + at);
  ASSERT_EQ(shots.status, 0) << shots.out;

  Decoded d;
  ASSERT_TRUE(Decode(video, wanted, &d));
  EXPECT_EQ(d.width, 320 * c.scale);
  EXPECT_EQ(d.height, 240 * c.scale);
  size_t from = 0;
  for (size_t i = 0; i < wanted.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(wanted[i]));
    const size_t comma = at.find(',', from);
    const std::string ms = at.substr(from, comma - from);
    from = comma + 1;
    const std::vector<uint8_t> shot =
        ReadPngRgb(folder.File("shot-" + ms + ".png"));
    ASSERT_EQ(shot.size(), 320u * 240 * 3);
    ASSERT_FALSE(d.wanted_rgb[i].empty());
    EXPECT_LE(DifferingPixels(shot, d.wanted_rgb[i], c.scale, c.tolerance),
              c.most_differing);
  }

  // As long as the run: the playback's own end, within one frame.
  const size_t ms_at = run.out.find(" ms of run");
  ASSERT_NE(ms_at, std::string::npos) << run.out;
  const size_t start = run.out.rfind(' ', ms_at - 1) + 1;
  const double run_seconds =
      std::stod(run.out.substr(start, ms_at - start)) / 1000.0;
  EXPECT_NEAR(d.video_seconds, run_seconds, 1.0 / 60);
  ASSERT_EQ(d.rate, 48000);
  EXPECT_NEAR(static_cast<double>(d.samples.size()) / d.rate, run_seconds,
              1.0 / 60);

  // The cave opens to the uncovering sound; the sound track has it.
  EXPECT_GT(Rms(d.samples, 0, 2 * 48000), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoExport,
                         ::testing::Values(VideoCase{"run.webm", 3, 0, 0},
                                           VideoCase{"run.MP4", 2, 24, 80}));

#endif  // QZ_TEST_VIDEO

TEST(VideoOptions, WrongAsksAreRefusedAndLeaveNoFile) {
  testing::TempFolder folder;
  const struct {
    const char* option;
    const char* video;  // in the test's folder, or nullptr
    int status;
    const char* says;
  } cases[] = {
    {"--scale 0", nullptr, 2, "--scale takes"},
    {"--scale 9", nullptr, 2, "--scale takes"},
    {"--video", nullptr, 2, "--video needs"},
#if QZ_TEST_VIDEO
    {"--video", "run.avi", 1, ".webm or .mp4"},
    {"--video", "no/such/run.webm", 1, "run.webm"},
#else
    {"--video", "run.webm", 1, "libavformat-dev"},
#endif
  };
  for (const auto& c : cases) {
    std::string args = "replay ";
    args.append(kSolution).append(" ").append(c.option);
    if (c.video != nullptr)
      args.append(" '").append(folder.File(c.video)).append("'");
    const testing::ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, c.status) << args << ": " << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos)
        << args << ": " << run.out;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

}  // namespace
}  // namespace qz
