#include "platform/mixer.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/sound.hpp"

namespace qz {
namespace {

struct Voice {
  double position = 0;  // in samples of the sound
  int rate = 0;
  bool playing = false;
  bool loop = false;
};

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
  m.samples[sound] = std::make_shared<const std::vector<uint8_t>>(std::move(samples));
  for (Voice& v : m.voices[sound]) v = Voice{0, rate, false, false};
}

void MixerPlay(int sound, int copy, bool loop) {
  if (!Valid(sound, copy)) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  Voice& v = m.voices[sound][copy];
  v.playing = true;
  v.loop = loop;
}

void MixerStop(int sound, int copy) {
  if (!Valid(sound, copy)) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.voices[sound][copy].playing = false;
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

void MixerRender(float* out, int count, int device_rate) {
  if (device_rate <= 0) return;
  Mixer& m = M();
  std::lock_guard<std::mutex> lock(m.mutex);
  for (int s = 1; s <= kSoundCount; ++s) {
    const auto& data = m.samples[s];
    if (!data || data->empty()) continue;
    const auto size = static_cast<double>(data->size());
    for (int c = 1; c <= kMaxCopies; ++c) {
      Voice& v = m.voices[s][c];
      if (!v.playing || v.rate <= 0) continue;
      const double step = static_cast<double>(v.rate) / device_rate;
      for (int i = 0; i < count; ++i) {
        if (v.position >= size) {
          if (v.loop) {
            v.position -= size;
          } else {
            // Played to its end: the next play starts from the beginning.
            v.playing = false;
            v.position = 0;
            break;
          }
        }
        const uint8_t sample = (*data)[static_cast<size_t>(v.position)];
        out[i] += (static_cast<float>(sample) - 128.0f) / 128.0f * kVoiceGain;
        v.position += step;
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
