#include "platform/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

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

struct Mixer {
  std::mutex mutex;  // control calls come from the main and timer threads
  std::shared_ptr<const std::vector<uint8_t>> samples[kSoundCount + 1];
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

void MixerSetSamples(int sound, std::vector<uint8_t> samples, int rate) {
  if (sound < 1 || sound > kSoundCount) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.samples[sound] =
      std::make_shared<const std::vector<uint8_t>>(std::move(samples));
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
int AddSamples(double& position, int rate, bool loop,
               const std::vector<uint8_t>& data, float* out, int count,
               int device_rate, float gain, float fall) {
  const size_t n = data.size();
  const double size = static_cast<double>(n);
  const double step = static_cast<double>(rate) / device_rate;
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
    const auto at = static_cast<size_t>(position);
    const double frac = position - static_cast<double>(at);
    const int s0 = data[at];
    const int s1 = at + 1 < n ? data[at + 1] : (loop ? data[0] : s0);
    const double sample = s0 + (s1 - s0) * frac;
    out[i] += static_cast<float>((sample - 128.0) / 128.0) * kVoiceGain * gain;
    gain -= fall;
    position += step;
  }
  return count;
}

void RenderVoice(Voice& v, const std::vector<uint8_t>& data, float* out,
                 int count, int device_rate) {
  if (AddSamples(v.position, v.rate, v.loop, data, out, count, device_rate,
                 1.0f, 0.0f) < count)
    v.playing = false;
}

void RenderTail(Tail& t, const std::vector<uint8_t>& data, float* out,
                int count, int device_rate) {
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
      if (!data || data->empty()) continue;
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
