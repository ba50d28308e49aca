#include "platform/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "platform/sound.hpp"

namespace qz {
namespace {

// What rings on after a stop: the voice as it was, fading to silence. A loop
// cut mid-wave would click; a few milliseconds of fade do not.
struct Tail {
  double position = 0;
  int rate = 0;
  bool loop = false;
  int left = 0;  // device samples still to fade, 0 when silent
  int total = 0;
};

struct Voice {
  double position = 0;  // in samples of the sound
  int rate = 0;
  bool playing = false;
  bool loop = false;
  Tail tail;
};

constexpr int kFadeMs = 4;

// A sound as the voices read it: its samples at kOversample times their
// rate, already through the low-pass that removes the images of the
// stored rate. A voice then only interpolates linearly between these
// close-set samples, whose own images lie so far up that linear
// interpolation leaves them more than 40 dB down. The filter runs once when
// the sound is loaded, so playback costs what plain linear interpolation
// costs and adds no delay.
struct Sound {
  std::vector<float> up;  // `factor` values per stored sample
  size_t count = 0;       // stored samples
  int factor = kMixerOversample;
};

// Ours last seconds; a sound of many minutes (which only a damaged pack
// could hold) would take hundreds of megabytes and seconds to filter, so it
// plays as it is, interpolated linearly.
constexpr size_t kFilteredSeconds = 60;

struct Mixer {
  std::mutex mutex;  // control calls come from the main and timer threads
  std::shared_ptr<const Sound> samples[kSoundCount + 1];
  Voice voices[kSoundCount + 1][kMaxCopies + 1];
};

Mixer& M() {
  static Mixer mixer;
  return mixer;
}

bool Valid(int sound, int copy) {
  return sound >= 1 && sound <= kSoundCount && copy >= 1 && copy <= kMaxCopies;
}

// Several voices at full level would clip all the time; this keeps a few
// together below full scale and lets the clip catch the rare pile-up.
constexpr float kVoiceGain = 0.5f;

}  // namespace

std::vector<float> MixerOversample(const std::vector<uint8_t>& samples) {
  // A Kaiser-windowed sinc, kTaps stored samples wide: flat to 0.43 of the
  // rate, at least 55 dB down from half the rate on, where every image of
  // the stored rate lies. Each phase is scaled to a gain of exactly 1, so
  // a steady level stays steady.
  constexpr int kHalf = kMixerFilterTaps / 2;
  constexpr double kCutoff = 0.465;
  constexpr double kBeta = 5.1;
  static const std::vector<float> kernel = [] {
    auto bessel0 = [](double x) {
      double sum = 1, term = 1;
      for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
      }
      return sum;
    };
    std::vector<float> k(static_cast<size_t>(kMixerOversample) *
                         kMixerFilterTaps);
    for (int p = 0; p < kMixerOversample; ++p) {
      double total = 0;
      std::vector<double> row(kMixerFilterTaps);
      for (int j = 0; j < kMixerFilterTaps; ++j) {
        // The tap for stored sample (at - kHalf + 1 + j), seen from the
        // point p / kMixerOversample past `at`.
        const double t =
            static_cast<double>(p) / kMixerOversample - (j - kHalf + 1);
        const double x = 2 * kCutoff * t;
        const double sinc =
            x == 0 ? 1.0
                   : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double r = t / kHalf;
        const double window =
            r * r >= 1 ? 0.0
                       : bessel0(kBeta * std::sqrt(1 - r * r)) / bessel0(kBeta);
        row[j] = sinc * window;
        total += row[j];
      }
      for (int j = 0; j < kMixerFilterTaps; ++j)
        k[static_cast<size_t>(p) * kMixerFilterTaps + j] =
            static_cast<float>(row[j] / total);
    }
    return k;
  }();
  const size_t n = samples.size();
  std::vector<float> up(n * kMixerOversample);
  if (n == 0) return up;
  std::vector<float> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = (samples[i] - 128.0f) / 128.0f;
  // The sound is taken as a ring: a loop joins its end to its start, and a
  // sound played once starts and ends in silence, so the ring costs it
  // nothing.
  for (size_t at = 0; at < n; ++at) {
    float window[kMixerFilterTaps];
    for (int j = 0; j < kMixerFilterTaps; ++j) {
      const long i = static_cast<long>(at) - kHalf + 1 + j;
      const long wrapped = ((i % static_cast<long>(n)) + static_cast<long>(n)) %
                           static_cast<long>(n);
      window[j] = x[static_cast<size_t>(wrapped)];
    }
    for (int p = 0; p < kMixerOversample; ++p) {
      const float* k = &kernel[static_cast<size_t>(p) * kMixerFilterTaps];
      float sum = 0;
      for (int j = 0; j < kMixerFilterTaps; ++j) sum += window[j] * k[j];
      up[at * kMixerOversample + p] = sum;
    }
  }
  return up;
}

void MixerSetSamples(int sound, std::vector<uint8_t> samples, int rate) {
  if (sound < 1 || sound > kSoundCount) return;
  auto made = std::make_shared<Sound>();
  made->count = samples.size();
  if (samples.size() <=
      static_cast<size_t>(std::max(rate, 0)) * kFilteredSeconds) {
    made->up = MixerOversample(samples);
  } else {
    made->factor = 1;
    made->up.reserve(samples.size());
    for (uint8_t v : samples) made->up.push_back((v - 128.0f) / 128.0f);
  }
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.samples[sound] = std::move(made);
  for (Voice& v : m.voices[sound]) {
    v = Voice{};
    v.rate = rate;
  }
}

void MixerPlay(int sound, int copy, bool loop) {
  if (!Valid(sound, copy)) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  Voice& v = m.voices[sound][copy];
  // The voice takes over from its own fading tail rather than doubling it.
  v.tail.left = 0;
  v.playing = true;
  v.loop = loop;
}

void MixerStop(int sound, int copy) {
  if (!Valid(sound, copy)) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  Voice& v = m.voices[sound][copy];
  if (!v.playing) return;
  v.playing = false;
  // The fade's length is set in device samples when it is first rendered.
  v.tail = Tail{v.position, v.rate, v.loop, -1, 0};
}

void MixerRewind(int sound, int copy) {
  if (!Valid(sound, copy)) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.voices[sound][copy].position = 0;
}

void MixerSetRate(int sound, int copy, int hz) {
  if (!Valid(sound, copy) || hz < kMixerMinRate) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.voices[sound][copy].rate = hz;
}

bool MixerVoicePlaying(int sound, int copy) {
  if (!Valid(sound, copy)) return false;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.voices[sound][copy].playing;
}

void MixerReleaseSound(int sound) {
  if (sound < 1 || sound > kSoundCount) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.samples[sound].reset();
  for (Voice& v : m.voices[sound]) v = Voice{};
}

double MixerVoicePosition(int sound, int copy) {
  if (!Valid(sound, copy)) return 0;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.voices[sound][copy].position;
}

int MixerVoiceRate(int sound, int copy) {
  if (!Valid(sound, copy)) return 0;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.voices[sound][copy].rate;
}

namespace {

// One voice's samples added into a buffer, `gain` falling by `fall` per
// device sample. Returns how many it added: all of them, or fewer when a
// voice played once reaches its end (which rewinds it for the next play).
int AddSamples(double& position, int rate, bool loop, const Sound& sound,
               float* out, int count, int device_rate, float gain, float fall) {
  const size_t n = sound.up.size();
  const double size = static_cast<double>(sound.count);
  const double step = static_cast<double>(rate) / device_rate;
  const float* up = sound.up.data();
  for (int i = 0; i < count; ++i) {
    if (position >= size) {
      if (!loop) {
        position = 0;
        return i;
      }
      // fmod, not one subtraction: a voice pitched far above the device
      // rate can step past the whole sound in one sample.
      position = std::fmod(position, size);
    }
    const double u = position * sound.factor;
    const auto at = static_cast<size_t>(u);
    const auto frac = static_cast<float>(u - static_cast<double>(at));
    const float s0 = up[at];
    const float s1 = at + 1 < n ? up[at + 1] : (loop ? up[0] : s0);
    out[i] += (s0 + (s1 - s0) * frac) * kVoiceGain * gain;
    gain -= fall;
    position += step;
  }
  return count;
}

void RenderVoice(Voice& v, const Sound& data, float* out, int count,
                 int device_rate) {
  if (AddSamples(v.position, v.rate, v.loop, data, out, count, device_rate,
                 1.0f, 0.0f) < count)
    v.playing = false;
}

void RenderTail(Tail& t, const Sound& data, float* out, int count,
                int device_rate) {
  if (t.left < 0) t.left = t.total = std::max(1, device_rate * kFadeMs / 1000);
  const int todo = std::min(count, t.left);
  const float fall = 1.0f / static_cast<float>(t.total);
  const float gain = static_cast<float>(t.left) * fall;
  const int done = AddSamples(t.position, t.rate, t.loop, data, out, todo,
                              device_rate, gain, fall);
  t.left = done < todo ? 0 : t.left - todo;
}

}  // namespace

void MixerRender(float* out, int count, int device_rate) {
  if (device_rate <= 0 || count <= 0) return;
  Mixer& m = M();
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    for (int s = 1; s <= kSoundCount; ++s) {
      const auto& data = m.samples[s];
      if (!data || data->count == 0) continue;
      for (int c = 1; c <= kMaxCopies; ++c) {
        Voice& v = m.voices[s][c];
        if (v.tail.left != 0 && v.tail.rate > 0)
          RenderTail(v.tail, *data, out, count, device_rate);
        if (v.playing && v.rate > 0)
          RenderVoice(v, *data, out, count, device_rate);
      }
    }
  }
  for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void MixerReset() {
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  for (auto& row : m.voices)
    for (Voice& v : row) v = Voice{};
  for (auto& s : m.samples) s.reset();
}

}  // namespace qz
