// Sound files are bare samples, so any bytes are a sound. Whatever they
// are, every sound gets its length from its own size, a missing one stays
// silent, and mixing them, looped and at any pitch, stays within the range a
// device takes.
//
// The input's first four bytes say which of the 25 sounds are missing (one
// bit each), the next two the pitch the playing copies are bent to; the
// rest are the samples every present sound gets.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/streams.hpp"
#include "fuzz_target.hpp"
#include "platform/mixer.hpp"
#include "platform/sound.hpp"

namespace qz::fuzz {

struct SoundInput {
  uint32_t missing = 0;
  std::vector<uint8_t> samples;
};
inline SoundInput g_sound_input;

inline int SoundNumber(std::string_view file) {
  for (int s = 1; s <= kSoundCount; ++s)
    if (std::string(ParseSoundEntry(SoundTableEntry(s)).name) + ".snd" == file)
      return s;
  return 0;
}

inline bool FuzzSoundSource(std::string_view name, ByteStream* stream) {
  const int s = SoundNumber(name);
  if (s == 0 || (g_sound_input.missing >> (s - 1) & 1) != 0) return false;
  stream->bytes = g_sound_input.samples;
  return true;
}

inline const char* CheckSoundFiles(const uint8_t* data, size_t size) {
  if (size < 6) return nullptr;
  g_sound_input.missing = uint32_t{data[0]} | uint32_t{data[1]} << 8 |
                          uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
  const int pitch = data[4] | data[5] << 8;
  g_sound_input.samples.assign(data + 6, data + size);
  const auto n = static_cast<int64_t>(g_sound_input.samples.size());

  MixerReset();
  InitSoundTable();
  LoadSounds(&FuzzSoundSource);
  const char* broken = nullptr;
  for (int s = 1; s <= kSoundCount && broken == nullptr; ++s) {
    const SoundEntry e = ParseSoundEntry(SoundTableEntry(s));
    const bool missing = (g_sound_input.missing >> (s - 1) & 1) != 0;
    const int64_t want = missing ? 0 : n * 1000 / e.rate;
    if (SoundLengthMs(s) != want) broken = "a sound's length is not its size's";
    for (int c = 1; c <= e.copies; ++c) {
      PlaySoundCopy(s, c, s, s, (c & 1) != 0);
      SetSoundCopyFrequency(s, c, pitch * (c + 1));
    }
  }
  std::vector<float> out(4096, 0.0f);
  for (int round = 0; round < 3 && broken == nullptr; ++round) {
    std::fill(out.begin(), out.end(), 0.0f);
    MixerRender(out.data(), static_cast<int>(out.size()), 22050);
    for (float v : out)
      if (!std::isfinite(v) || v < -1.0f || v > 1.0f)
        broken = "the mix left the device's range";
    // A looping voice wraps on its next sample, so it may stand up to one
    // step past the end between two mixes; the reads themselves are left
    // to the sanitizers.
    const double longest_step = (pitch * (kMaxCopies + 1) + 22050.0) / 22050;
    for (int s = 1; s <= kSoundCount && broken == nullptr; ++s)
      for (int c = 1; c <= kMaxCopies; ++c) {
        const double at = MixerVoicePosition(s, c);
        if (!(at >= 0.0 && at <= static_cast<double>(n) + longest_step))
          broken = "a voice played outside its samples";
      }
  }
  ReleaseSoundCopies();
  MixerReset();
  return broken;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckSoundFiles)
