// The video writer on FFmpeg's libraries, as Debian ships them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "video_encoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace qz::tool {
namespace {

constexpr int kW = 320;
constexpr int kH = 240;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

struct Kind {
  const char* format;
  const char* video;
  const char* audio[2];  // the first the build has
};
constexpr Kind kWebm{"webm", "libvpx-vp9", {"libopus", "opus"}};
constexpr Kind kMp4{"mp4", "libx264", {"aac", nullptr}};

// Every RGB565 colour once, as the encoder stores it.
const std::vector<Yuv>& YuvTable() {
  static const std::vector<Yuv> table = [] {
    std::vector<Yuv> t(65536);
    for (int c = 0; c < 65536; ++c) t[c] = YuvOf(static_cast<uint16_t>(c));
    return t;
  }();
  return table;
}

}  // namespace

bool VideoSupported() { return true; }

struct VideoEncoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  int scale = 1;
  int64_t video_pts = 0;
  int64_t audio_pts = 0;
  int audio_frame = 1024;
  std::vector<float> waiting;  // samples short of a whole audio frame
  std::string path;
  std::string temp;
  bool open = false;
  std::string error;

  ~State() {
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    if (!temp.empty()) ::unlink(temp.c_str());
  }

  bool Fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }

  // Hands `frame` (nullptr: the end) to `codec` and writes what comes out.
  bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int rc = avcodec_send_frame(codec, frame);
    if (rc < 0) return Fail("encoding: " + AvError(rc));
    for (;;) {
      rc = avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return Fail("encoding: " + AvError(rc));
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      rc = av_interleaved_write_frame(format, packet);
      if (rc < 0) return Fail("writing " + path + ": " + AvError(rc));
    }
  }

  bool OpenVideo(const Kind& kind) {
    const AVCodec* codec = avcodec_find_encoder_by_name(kind.video);
    if (codec == nullptr)
      return Fail(std::string("this FFmpeg has no ") + kind.video + " encoder");
    video = avcodec_alloc_context3(codec);
    if (video == nullptr) return Fail("out of memory");
    video->width = kW * scale;
    video->height = kH * scale;
    video->time_base = AVRational{1, kVideoFps};
    video->framerate = AVRational{kVideoFps, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->gop_size = kVideoFps * 2;
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_primaries = AVCOL_PRI_SMPTE170M;
    video->color_trc = AVCOL_TRC_SMPTE170M;
    video->thread_count = 4;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
      video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (std::string(kind.video) == "libvpx-vp9") {
      // Lossless: what the game drew is what the video holds. Speed 6 of
      // the real-time ones makes a run a seventh smaller than 8 for a
      // quarter more time.
      av_dict_set(&options, "lossless", "1", 0);
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "6", 0);
      av_dict_set(&options, "row-mt", "1", 0);
    } else {
      // Near enough to lossless for sharp pixels, in the profile every
      // player and phone decodes.
      av_dict_set(&options, "preset", "veryfast", 0);
      av_dict_set(&options, "crf", "12", 0);
      av_dict_set(&options, "profile", "high", 0);
    }
    const int rc = avcodec_open2(video, codec, &options);
    av_dict_free(&options);
    if (rc < 0)
      return Fail(std::string(kind.video) + " would not start: " + AvError(rc));
    video_stream = avformat_new_stream(format, nullptr);
    if (video_stream == nullptr) return Fail("out of memory");
    video_stream->time_base = video->time_base;
    avcodec_parameters_from_context(video_stream->codecpar, video);
    picture = av_frame_alloc();
    if (picture == nullptr) return Fail("out of memory");
    picture->format = video->pix_fmt;
    picture->width = video->width;
    picture->height = video->height;
    if (av_frame_get_buffer(picture, 0) < 0) return Fail("out of memory");
    return true;
  }

  bool OpenAudio(const Kind& kind) {
    const AVCodec* codec = nullptr;
    for (const char* name : kind.audio)
      if (codec == nullptr && name != nullptr)
        codec = avcodec_find_encoder_by_name(name);
    if (codec == nullptr)
      return Fail(std::string("this FFmpeg has no ") + kind.audio[0] +
                  " encoder");
    audio = avcodec_alloc_context3(codec);
    if (audio == nullptr) return Fail("out of memory");
    audio->sample_rate = kVideoAudioRate;
    av_channel_layout_default(&audio->ch_layout, 1);
    audio->sample_fmt = AV_SAMPLE_FMT_NONE;
    for (const AVSampleFormat* f = codec->sample_fmts;
         f != nullptr && *f != AV_SAMPLE_FMT_NONE; ++f) {
      if (*f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_FLTP ||
          (*f == AV_SAMPLE_FMT_S16 && audio->sample_fmt == AV_SAMPLE_FMT_NONE))
        audio->sample_fmt = *f;
    }
    if (audio->sample_fmt == AV_SAMPLE_FMT_NONE)
      return Fail(std::string(codec->name) + " takes no sample format we make");
    audio->bit_rate = 96000;
    audio->time_base = AVRational{1, kVideoAudioRate};
    audio->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
      audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(audio, codec, nullptr);
    if (rc < 0)
      return Fail(std::string(codec->name) +
                  " would not start: " + AvError(rc));
    if (audio->frame_size > 0) audio_frame = audio->frame_size;
    audio_stream = avformat_new_stream(format, nullptr);
    if (audio_stream == nullptr) return Fail("out of memory");
    audio_stream->time_base = audio->time_base;
    avcodec_parameters_from_context(audio_stream->codecpar, audio);
    sound = av_frame_alloc();
    packet = av_packet_alloc();
    if (sound == nullptr || packet == nullptr) return Fail("out of memory");
    sound->format = audio->sample_fmt;
    sound->sample_rate = audio->sample_rate;
    sound->nb_samples = audio_frame;
    av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
    if (av_frame_get_buffer(sound, 0) < 0) return Fail("out of memory");
    return true;
  }

  bool SendSound(const float* samples, int count) {
    if (av_frame_make_writable(sound) < 0) return Fail("out of memory");
    sound->nb_samples = count;
    if (audio->sample_fmt == AV_SAMPLE_FMT_S16) {
      auto* out = reinterpret_cast<int16_t*>(sound->data[0]);
      for (int i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) *
                                      32767.0f);
    } else {  // one channel: planar and packed are the same bytes
      std::copy_n(samples, count, reinterpret_cast<float*>(sound->data[0]));
    }
    sound->pts = audio_pts;
    audio_pts += count;
    return Send(audio, audio_stream, sound);
  }
};

VideoEncoder::VideoEncoder() : s_(std::make_unique<State>()) {}
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, int scale,
                        std::string* error) {
  State& s = *s_;
  s.scale = scale;
  s.path = path;
  const std::string name = Lower(path);
  const auto ends = [&](const std::string& tail) {
    return name.size() > tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  const Kind* kind = ends(".webm") ? &kWebm : ends(".mp4") ? &kMp4 : nullptr;
  if (kind == nullptr) {
    *error = path + ": a video ends in .webm or .mp4";
    return false;
  }
  av_log_set_level(AV_LOG_ERROR);
  // Written under a name of its own and renamed at the end, so a run cut
  // short leaves no half a video under the name asked for.
  s.temp = path + ".part";
  if (avformat_alloc_output_context2(&s.format, nullptr, kind->format,
                                     s.temp.c_str()) < 0 ||
      s.format == nullptr) {
    *error = std::string("this FFmpeg cannot write ") + kind->format;
    return false;
  }
  if (!s.OpenVideo(*kind) || !s.OpenAudio(*kind)) {
    *error = s.error;
    return false;
  }
  int rc = avio_open(&s.format->pb, s.temp.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) {
    *error = s.temp + ": " + AvError(rc);
    s.temp.clear();
    return false;
  }
  AVDictionary* options = nullptr;
  if (kind == &kMp4) av_dict_set(&options, "movflags", "+faststart", 0);
  rc = avformat_write_header(s.format, &options);
  av_dict_free(&options);
  if (rc < 0) {
    *error = "writing " + path + ": " + AvError(rc);
    return false;
  }
  s.open = true;
  return true;
}

bool VideoEncoder::AddFrame(const std::vector<uint16_t>& pixels) {
  State& s = *s_;
  if (!s.open || pixels.size() != size_t{kW} * kH) return false;
  if (av_frame_make_writable(s.picture) < 0) return s.Fail("out of memory");
  const std::vector<Yuv>& yuv = YuvTable();
  const int n = s.scale;
  AVFrame* f = s.picture;
  for (int y = 0; y < kH * n; ++y) {
    uint8_t* row = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
    const uint16_t* src = &pixels[static_cast<size_t>(y / n) * kW];
    for (int x = 0; x < kW * n; ++x) row[x] = yuv[src[x / n]].y;
  }
  // Each chroma sample stands for two by two pixels; where they show
  // different game pixels it takes their mean.
  for (int cy = 0; cy < kH * n / 2; ++cy) {
    uint8_t* u = f->data[1] + static_cast<ptrdiff_t>(cy) * f->linesize[1];
    uint8_t* v = f->data[2] + static_cast<ptrdiff_t>(cy) * f->linesize[2];
    const uint16_t* r0 = &pixels[static_cast<size_t>(2 * cy / n) * kW];
    const uint16_t* r1 = &pixels[static_cast<size_t>((2 * cy + 1) / n) * kW];
    for (int cx = 0; cx < kW * n / 2; ++cx) {
      const int x0 = 2 * cx / n, x1 = (2 * cx + 1) / n;
      const Yuv &a = yuv[r0[x0]], &b = yuv[r0[x1]], &c = yuv[r1[x0]],
                &d = yuv[r1[x1]];
      u[cx] = static_cast<uint8_t>((a.u + b.u + c.u + d.u + 2) / 4);
      v[cx] = static_cast<uint8_t>((a.v + b.v + c.v + d.v + 2) / 4);
    }
  }
  f->pts = s.video_pts++;
  return s.Send(s.video, s.video_stream, f);
}

bool VideoEncoder::AddAudio(const float* samples, int count) {
  State& s = *s_;
  if (!s.open) return false;
  s.waiting.insert(s.waiting.end(), samples, samples + count);
  size_t used = 0;
  bool ok = true;
  while (ok && s.waiting.size() - used >= static_cast<size_t>(s.audio_frame)) {
    ok = s.SendSound(s.waiting.data() + used, s.audio_frame);
    used += s.audio_frame;
  }
  s.waiting.erase(s.waiting.begin(),
                  s.waiting.begin() + static_cast<ptrdiff_t>(used));
  return ok;
}

bool VideoEncoder::Finish(std::string* error) {
  State& s = *s_;
  bool ok = s.open;
  if (ok && !s.waiting.empty()) {
    // A codec that takes only whole frames gets the last one filled out
    // with silence.
    if (!(s.audio->codec->capabilities &
          (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME)))
      s.waiting.resize(s.audio_frame, 0.0f);
    ok = s.SendSound(s.waiting.data(), static_cast<int>(s.waiting.size()));
    s.waiting.clear();
  }
  ok = ok && s.Send(s.video, s.video_stream, nullptr) &&
       s.Send(s.audio, s.audio_stream, nullptr);
  if (ok) {
    const int rc = av_write_trailer(s.format);
    if (rc < 0) ok = s.Fail("writing " + s.path + ": " + AvError(rc));
  }
  if (s.format != nullptr && s.format->pb != nullptr &&
      avio_closep(&s.format->pb) < 0)
    ok = s.Fail("writing " + s.path + ": the disk refused the last bytes");
  if (ok && std::rename(s.temp.c_str(), s.path.c_str()) != 0)
    ok = s.Fail("cannot name the video " + s.path);
  if (ok) s.temp.clear();
  s.open = false;
  if (!ok) *error = s.error.empty() ? "the video was not written" : s.error;
  return ok;
}

}  // namespace qz::tool
