// What the mixer's resampling costs: one audio buffer (1024 samples at
// 48000 Hz) with eight voices at the game's rates, through the filtered
// mixer and through the plain linear interpolation it replaced, measured
// side by side; and the one-off cost of filtering a sound when it is set.
// The ratio is printed at the end. Latency is not a figure here: the
// filter runs when a sound is loaded, so playback adds no delay to the
// device's buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/mixer.hpp"
#include "ratio_reporter.hpp"

namespace {

constexpr int kDeviceRate = 48000;
constexpr int kBuffer = 1024;
constexpr int kRates[] = {4096, 6000, 11025, 11025, 14000, 22050, 22050, 22050};

std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return v;
}

void SetUpVoices() {
  qz::MixerReset();
  for (int s = 1; s <= 8; ++s) {
    qz::MixerSetSamples(s, Noise(20000, s), kRates[s - 1]);
    qz::MixerPlay(s, 1, true);
  }
}

void BM_Filtered(benchmark::State& state) {
  SetUpVoices();
  std::vector<float> out(kBuffer);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    qz::MixerRender(out.data(), kBuffer, kDeviceRate);
    benchmark::DoNotOptimize(out.data());
  }
  qz::MixerReset();
}
BENCHMARK(BM_Filtered);

// The mixer as it was: each voice read straight from its 8-bit samples and
// interpolated linearly, then the clip.
struct LinearVoice {
  std::vector<uint8_t> data;
  double position = 0;
  int rate = 0;
};

void BM_LinearBefore(benchmark::State& state) {
  std::vector<LinearVoice> voices(8);
  for (int s = 0; s < 8; ++s) voices[s] = {Noise(20000, s + 1), 0, kRates[s]};
  std::vector<float> out(kBuffer);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (LinearVoice& v : voices) {
      const size_t n = v.data.size();
      const double size = static_cast<double>(n);
      const double step = static_cast<double>(v.rate) / kDeviceRate;
      for (int i = 0; i < kBuffer; ++i) {
        if (v.position >= size) v.position = std::fmod(v.position, size);
        const auto at = static_cast<size_t>(v.position);
        const double frac = v.position - static_cast<double>(at);
        const int s0 = v.data[at];
        const int s1 = at + 1 < n ? v.data[at + 1] : v.data[0];
        const double sample = s0 + (s1 - s0) * frac;
        out[i] += static_cast<float>((sample - 128.0) / 128.0) * 0.5f;
        v.position += step;
      }
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_LinearBefore);

// Setting the largest sound, the 20-second theme (83621 samples).
void BM_SetTheme(benchmark::State& state) {
  const auto theme = Noise(83621, 25);
  for (auto _ : state) benchmark::DoNotOptimize(qz::MixerOversample(theme));
}
BENCHMARK(BM_SetTheme)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  qz::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double filtered = reporter.ns["BM_Filtered"];
  const double before = reporter.ns["BM_LinearBefore"];
  if (filtered > 0 && before > 0)
    std::printf(
        "one buffer of 8 voices: filtered %.1f us, linear before %.1f us, "
        "ratio %.2f; %.2f%% of the buffer's %.1f ms\n",
        filtered / 1000, before / 1000, filtered / before,
        100 * filtered / (kBuffer * 1e9 / kDeviceRate),
        kBuffer * 1000.0 / kDeviceRate);
  benchmark::Shutdown();
  return 0;
}
