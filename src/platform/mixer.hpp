// One voice per sound copy: unsigned 8-bit mono samples with their own
// position, loop flag and rate, mixed to the device's rate with clipping.
#pragma once

#include <cstdint>
#include <vector>

namespace qz {

inline constexpr int kMixerMinRate = 100;
// How the mixer resamples: each sound is low-passed once, when it is set,
// into kMixerOversample values per sample by a kMixerFilterTaps-tap
// windowed sinc; voices interpolate linearly between those.
inline constexpr int kMixerOversample = 8;
inline constexpr int kMixerFilterTaps = 48;

// The samples of a sound, shared by all its copies; resets their voices.
void MixerSetSamples(int sound, std::vector<uint8_t> samples, int rate);
// The low-passed, oversampled form of a sound (-1..1), as the voices read
// it; kMixerOversample values per sample, the sound taken as a ring.
std::vector<float> MixerOversample(const std::vector<uint8_t>& samples);
void MixerPlay(int sound, int copy, bool loop);
// Stopping keeps the position; a later play continues from there. What was
// playing fades out over a few milliseconds rather than being cut.
void MixerStop(int sound, int copy);
void MixerRewind(int sound, int copy);
void MixerSetRate(int sound, int copy, int hz);
// Drops a sound's samples and silences its voices.
void MixerReleaseSound(int sound);
bool MixerVoicePlaying(int sound, int copy);
// The voice's place in its sound, in samples (for inspection).
double MixerVoicePosition(int sound, int copy);
int MixerVoiceRate(int sound, int copy);
// Adds every playing voice into `out` (count mono samples at `device_rate`,
// each voice resampled through the filter above), then clips the sum to
// -1..1.
void MixerRender(float* out, int count, int device_rate);
void MixerReset();

}  // namespace qz
