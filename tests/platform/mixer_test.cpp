// The mixer's voices: positions, loops, ends, rates and the clip.
#include "platform/mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace qz {
namespace {

constexpr int kS = 20;  // any sound number will do

// What one sample value sounds like from a single voice.
float Level(int sample) { return (sample - 128) / 128.0f * 0.5f; }

struct MixerTest : ::testing::Test {
  void SetUp() override { MixerReset(); }
  void TearDown() override { MixerReset(); }
  std::vector<float> Render(int count, int rate) {
    std::vector<float> out(count, 0.0f);
    MixerRender(out.data(), count, rate);
    return out;
  }
};

// A steady level comes out exactly as it went in, so these tests can tell
// where a voice is from what it plays.
TEST_F(MixerTest, OncePlaysToTheEndAndRewinds) {
  MixerSetSamples(kS, std::vector<uint8_t>(4, 168), 8000);
  MixerPlay(kS, 1, false);
  const auto out = Render(6, 8000);
  EXPECT_FLOAT_EQ(out[0], Level(168));
  EXPECT_FLOAT_EQ(out[3], Level(168));
  EXPECT_FLOAT_EQ(out[4], 0.0f);
  EXPECT_FALSE(MixerVoicePlaying(kS, 1));
  EXPECT_EQ(MixerVoicePosition(kS, 1), 0.0);
  MixerPlay(kS, 1, false);
  EXPECT_FLOAT_EQ(Render(1, 8000)[0], Level(168));
}

TEST_F(MixerTest, StopKeepsThePositionAndPlayContinues) {
  MixerSetSamples(kS, std::vector<uint8_t>(4, 158), 8000);
  MixerPlay(kS, 2, false);
  Render(2, 8000);
  MixerStop(kS, 2);
  EXPECT_FALSE(MixerVoicePlaying(kS, 2));
  Render(100, 8000);  // past the fade
  EXPECT_FLOAT_EQ(Render(3, 8000)[0], 0.0f);
  EXPECT_EQ(MixerVoicePosition(kS, 2), 2.0);
  MixerPlay(kS, 2, false);
  auto out = Render(3, 8000);
  EXPECT_FLOAT_EQ(out[1], Level(158));
  EXPECT_FLOAT_EQ(out[2], 0.0f);  // two samples were left
  MixerRewind(kS, 2);
  MixerPlay(kS, 2, false);
  out = Render(5, 8000);
  EXPECT_FLOAT_EQ(out[3], Level(158));
  EXPECT_FLOAT_EQ(out[4], 0.0f);
}

TEST_F(MixerTest, LoopWrapsForeverAtAnyRate) {
  MixerSetSamples(kS, {138, 148, 158}, 8000);
  MixerPlay(kS, 1, true);
  const auto out = Render(7, 8000);
  EXPECT_FLOAT_EQ(out[3], out[0]);
  EXPECT_FLOAT_EQ(out[6], out[0]);
  EXPECT_TRUE(MixerVoicePlaying(kS, 1));
  // Far above the device's rate a voice passes the whole sound per sample.
  MixerSetRate(kS, 1, 100000);
  Render(1000, 1000);
  EXPECT_TRUE(MixerVoicePlaying(kS, 1));
  EXPECT_LT(MixerVoicePosition(kS, 1), 3.0 + 100.0);
}

TEST_F(MixerTest, AStoppedLoopFadesOutInsteadOfCutting) {
  MixerSetSamples(kS, std::vector<uint8_t>(64, 228), 8000);
  MixerPlay(kS, 1, true);
  Render(10, 8000);
  MixerStop(kS, 1);
  // 4 ms at 8000 Hz: 32 samples, each a little below the one before.
  const auto out = Render(40, 8000);
  EXPECT_FLOAT_EQ(out[0], Level(228));
  for (int i = 1; i < 32; ++i) {
    EXPECT_LT(out[i], out[i - 1]) << i;
    EXPECT_GT(out[i], 0.0f) << i;
  }
  EXPECT_FLOAT_EQ(out[32], 0.0f);
  EXPECT_FLOAT_EQ(out[39], 0.0f);
  // A play during the fade takes over where the stop left the voice.
  MixerPlay(kS, 1, true);
  Render(10, 8000);
  MixerStop(kS, 1);
  Render(3, 8000);
  MixerPlay(kS, 1, true);
  EXPECT_FLOAT_EQ(Render(1, 8000)[0], Level(228));
}

TEST_F(MixerTest, EveryVoiceAtItsOwnRateOnTheDeviceRate) {
  MixerSetSamples(kS, std::vector<uint8_t>(4, 200), 11025);
  MixerSetSamples(kS + 1, std::vector<uint8_t>(4, 200), 22050);
  MixerPlay(kS, 1, false);
  MixerPlay(kS + 1, 1, false);
  const auto out = Render(20, 44100);
  // 4 samples last 16 device samples at a quarter of its rate, 8 at half.
  EXPECT_FLOAT_EQ(out[7], 2 * Level(200));
  EXPECT_FLOAT_EQ(out[8], Level(200));
  EXPECT_FLOAT_EQ(out[15], Level(200));
  EXPECT_FLOAT_EQ(out[16], 0.0f);
}

// The power of `x` above `hz` and in all, from a Hann-windowed spectrum.
std::pair<double, double> PowerAbove(const std::vector<float>& x, int rate,
                                     double hz) {
  const size_t n = x.size();  // a power of two
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i)
    a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const auto w = std::polar(1.0, -2 * std::numbers::pi / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  double above = 0, all = 0;
  for (size_t k = 1; k < n / 2; ++k) {
    const double p = std::norm(a[k]);
    all += p;
    if (k * static_cast<double>(rate) / n > hz) above += p;
  }
  return {above, all};
}

// Whatever the output holds above half a sound's own rate is an image of
// it: tones across each rate's band, played through the mixer at the usual
// device rates, leave every image at least 40 dB under the tone.
TEST_F(MixerTest, ImagesStayFortyDecibelsUnderTheSignal) {
  struct Case {
    int rate, device;
  };
  for (const Case c :
       {Case{4096, 48000}, Case{4000, 44100}, Case{6000, 48000},
        Case{11025, 48000}, Case{14000, 44100}, Case{22050, 48000}}) {
    for (const double part : {0.05, 0.15, 0.25, 0.33, 0.40, 0.42}) {
      MixerReset();
      // 8-bit samples of a tone with a whole number of cycles, looped.
      const int cycles = 40;
      const int length = static_cast<int>(cycles / part);
      std::vector<uint8_t> samples(length);
      for (int i = 0; i < length; ++i)
        samples[i] = static_cast<uint8_t>(std::lround(
            128 + 100 * std::sin(2 * std::numbers::pi * cycles * i / length)));
      MixerSetSamples(kS, samples, c.rate);
      MixerPlay(kS, 1, true);
      Render(1000, c.device);
      const auto [images, all] =
          PowerAbove(Render(8192, c.device), c.device, c.rate / 2.0);
      EXPECT_GT(10 * std::log10(all / images), 40.0)
          << c.rate << " Hz on " << c.device << " Hz, tone at " << part;
    }
  }
}

TEST_F(MixerTest, LowestRateIsOneHundred) {
  MixerSetSamples(kS, {128}, 6000);
  MixerSetRate(kS, 3, 99);
  EXPECT_EQ(MixerVoiceRate(kS, 3), 6000);
  MixerSetRate(kS, 3, kMixerMinRate);
  EXPECT_EQ(MixerVoiceRate(kS, 3), kMixerMinRate);
}

TEST_F(MixerTest, TheSumIsClipped) {
  MixerSetSamples(kS, std::vector<uint8_t>(8, 255), 8000);
  MixerSetSamples(kS + 1, std::vector<uint8_t>(8, 0), 8000);
  for (int c = 1; c <= 3; ++c) MixerPlay(kS, c, false);
  auto out = Render(4, 8000);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  MixerReset();
  MixerSetSamples(kS + 1, std::vector<uint8_t>(8, 0), 8000);
  for (int c = 1; c <= 3; ++c) MixerPlay(kS + 1, c, false);
  out = Render(4, 8000);
  EXPECT_FLOAT_EQ(out[0], -1.0f);
  // Copies share the samples and keep positions of their own.
  MixerStop(kS + 1, 2);
  MixerStop(kS + 1, 3);
  Render(2, 8000);
  EXPECT_EQ(MixerVoicePosition(kS + 1, 1), 6.0);
  EXPECT_EQ(MixerVoicePosition(kS + 1, 2), 4.0);
}

}  // namespace
}  // namespace qz
