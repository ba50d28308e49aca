// The mixer's voices: positions, loops, ends, rates and the clip.
#include "platform/mixer.hpp"

#include <gtest/gtest.h>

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

TEST_F(MixerTest, OncePlaysToTheEndAndRewinds) {
  MixerSetSamples(kS, {138, 148, 158, 168}, 8000);
  MixerPlay(kS, 1, false);
  const auto out = Render(6, 8000);
  EXPECT_FLOAT_EQ(out[0], Level(138));
  EXPECT_FLOAT_EQ(out[3], Level(168));
  EXPECT_FLOAT_EQ(out[4], 0.0f);
  EXPECT_FALSE(MixerVoicePlaying(kS, 1));
  EXPECT_EQ(MixerVoicePosition(kS, 1), 0.0);
  MixerPlay(kS, 1, false);
  EXPECT_FLOAT_EQ(Render(1, 8000)[0], Level(138));
}

TEST_F(MixerTest, StopKeepsThePositionAndPlayContinues) {
  MixerSetSamples(kS, {138, 148, 158, 168}, 8000);
  MixerPlay(kS, 2, false);
  Render(2, 8000);
  MixerStop(kS, 2);
  EXPECT_FALSE(MixerVoicePlaying(kS, 2));
  Render(100, 8000);  // past the fade
  EXPECT_FLOAT_EQ(Render(3, 8000)[0], 0.0f);
  EXPECT_EQ(MixerVoicePosition(kS, 2), 2.0);
  MixerPlay(kS, 2, false);
  EXPECT_FLOAT_EQ(Render(1, 8000)[0], Level(158));
  MixerRewind(kS, 2);
  EXPECT_FLOAT_EQ(Render(1, 8000)[0], Level(138));
}

TEST_F(MixerTest, LoopWrapsForeverAtAnyRate) {
  MixerSetSamples(kS, {138, 148, 158}, 8000);
  MixerPlay(kS, 1, true);
  const auto out = Render(7, 8000);
  EXPECT_FLOAT_EQ(out[3], Level(138));
  EXPECT_FLOAT_EQ(out[6], Level(138));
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

TEST_F(MixerTest, InBetweenSamplesAreInterpolated) {
  MixerSetSamples(kS, {128, 192}, 11025);
  MixerPlay(kS, 1, false);
  const auto out = Render(2, 22050);
  EXPECT_FLOAT_EQ(out[1], Level(160));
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
