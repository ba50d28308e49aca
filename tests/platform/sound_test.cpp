// The sound table, loading and the play rules (copies, busy time, marks).
#include "platform/sound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/mixer.hpp"
#include "resources/pack.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

// Sounds are numbered from 1, so the loop takes in kSoundCount itself. Every entry must ask for 1
// to kMaxCopies copies and a rate of at least 4000 Hz; the theme's 4096 lies just above that
// floor.
TEST(SoundTable, EntriesGiveCopiesRateAndName) {
  const SoundEntry crash = ParseSoundEntry(SoundTableEntry(11));
  EXPECT_EQ(crash.copies, 4);
  EXPECT_EQ(crash.rate, 11025);
  EXPECT_EQ(crash.name, "crash-11khz");
  const SoundEntry theme = ParseSoundEntry(SoundTableEntry(25));
  EXPECT_EQ(theme.copies, 1);
  EXPECT_EQ(theme.rate, 4096);
  EXPECT_EQ(theme.name, "thememusic4khz-8bit");
  for (int s = 1; s <= kSoundCount; ++s) {
    const SoundEntry e = ParseSoundEntry(SoundTableEntry(s));
    EXPECT_TRUE(e.copies >= 1 && e.copies <= kMaxCopies) << s;
    EXPECT_GE(e.rate, 4000) << s;
  }
}

// Sound files by name, as a test hands them to LoadSounds.
std::map<std::string, std::vector<uint8_t>> g_files;
// Names in the order they were asked for, found or not, since FakeSource notes the name before it
// looks the file up.
std::vector<std::string> g_asked;
// An unknown name returns false and leaves the stream as it was. A known one is copied out, so
// g_files can serve the same file again, and the stream starts at position 0.
bool FakeSource(std::string_view name, ByteStream* stream) {
  g_asked.emplace_back(name);
  const auto it = g_files.find(std::string(name));
  if (it == g_files.end()) return false;
  stream->bytes = it->second;
  stream->position = 0;
  return true;
}

// The mixer and the marks are shared by all the tests here, so both SetUp and TearDown clear them.
// TearDown runs before `scoped` is destroyed, so the copies are released while the host is still
// there. `host` refers into `scoped` and must stay declared after it.
struct SoundTest : ::testing::Test {
  testing::ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;
  void SetUp() override {
    g_files.clear();
    g_asked.clear();
    MixerReset();
    ClearStartedThisScan();
  }
  void TearDown() override {
    ReleaseSoundCopies();
    MixerReset();
    ClearStartedThisScan();
  }
  // Every sound loaded with `bytes` samples.
  void LoadAll(size_t bytes) {
    for (int s = 1; s <= kSoundCount; ++s)
      g_files[std::string(ParseSoundEntry(SoundTableEntry(s)).name) + ".snd"] =
          std::vector<uint8_t>(bytes, 128);
    // The same byte count gives each rate its own length: 1103 samples last 1103 * 1000 / 11025 =
    // 100 ms at 11025 Hz, but 269 ms at 4096 Hz.
    LoadSounds(&FakeSource);
  }
  std::vector<int> Plays(int sound) const {
    std::vector<int> copies;
    for (const SoundCall& c : host.sound_log())
      if (c.sound == sound && c.action == SoundAction::kPlay)
        copies.push_back(c.copy);
    return copies;
  }
};

TEST_F(SoundTest, LoadingAsksForEverySoundAndMeasuresIt) {
  g_files["crash-11khz.snd"] = std::vector<uint8_t>(11025, 128);
  g_files["rock-11khz.snd"] = std::vector<uint8_t>(11024, 128);
  g_files["water-4khz.snd"] = std::vector<uint8_t>(45, 128);
  LoadSounds(&FakeSource);
  ASSERT_EQ(g_asked.size(), 25u);
  EXPECT_EQ(g_asked[0], "1sec-6khz.snd");
  EXPECT_EQ(g_asked[24], "thememusic4khz-8bit.snd");
  // Lengths are rounded down to whole milliseconds: 11024 samples at 11025 Hz come to 999.9 and
  // give 999, and 45 samples at 4096 Hz give 10.
  EXPECT_EQ(SoundLengthMs(snd::kCrash), 1000);
  EXPECT_EQ(SoundLengthMs(snd::kRock), 999);
  EXPECT_EQ(SoundLengthMs(snd::kWater), 45 * 1000 / 4096);
  EXPECT_EQ(sounds.copies[snd::kCrash], 4);
  // A sound that is not there stays silent and harms nothing.
  EXPECT_EQ(SoundLengthMs(snd::kTheme), 0);
  PlaySoundCopy(snd::kTheme, 1, 0, -1, true);
  std::vector<float> out = host.RenderAudio(64, 22050);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST_F(SoundTest, ASoundLongerThanAnHourStaysSilent) {
  // 9sec-4khz plays at 4000 Hz: an hour is 14.4 million samples.
  g_files["9sec-4khz.snd"] = std::vector<uint8_t>(4000 * 3600, 200);
  // One sample past 4096 * 3600 = 14745600 is already too long, while exactly an hour is still
  // accepted. The samples are 200, away from the 8-bit midpoint of 128, so the zeros rendered
  // below cannot come from silent data.
  g_files["water-4khz.snd"] = std::vector<uint8_t>(4096 * 3600 + 1, 200);
  LoadSounds(&FakeSource);
  EXPECT_EQ(SoundLengthMs(9), 3600 * 1000);
  EXPECT_EQ(SoundLengthMs(snd::kWater), 0);
  PlaySoundCopy(snd::kWater, 1, 0, -1, true);
  for (float v : host.RenderAudio(64, 22050)) EXPECT_EQ(v, 0.0f);
}

TEST_F(SoundTest, AllCopiesBusyPlaysNothingUntilTheFirstHasPassed) {
  LoadAll(1103);  // 100 ms at 11025 Hz
  ASSERT_EQ(SoundLengthMs(snd::kRock), 100);
  // The copies start at ticks 0, 2, ... 14 and the loop ends at tick 16. Without clearing the
  // marks, the second call would be turned away by its mark and not reach copy 2.
  for (int scan = 0; scan < 8; ++scan) {
    PlaySound(snd::kRock);
    ClearStartedThisScan();
    host.Sleep(2);
  }
  EXPECT_EQ(Plays(snd::kRock), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  PlaySound(snd::kRock);
  EXPECT_EQ(Plays(snd::kRock).size(), 8u);
  EXPECT_EQ(sounds.started_this_scan[snd::kRock], 0);  // nothing marked either
  // 16 + 84 = 100 is still busy and 101 is not. Copy 2 started at tick 2 and stays busy up to 102,
  // so copy 1 is the only one free.
  host.Sleep(100 - 16);  // copy 1 started at 0: busy up to tick 100
  PlaySound(snd::kRock);
  EXPECT_EQ(Plays(snd::kRock).size(), 8u);
  host.Sleep(1);
  PlaySound(snd::kRock);
  EXPECT_EQ(Plays(snd::kRock).back(), 1);
}

TEST_F(SoundTest, OneStartPerScanAndGroupMarks) {
  LoadAll(1103);
  PlaySound(snd::kRock);
  PlaySound(snd::kRock);
  EXPECT_EQ(Plays(snd::kRock), (std::vector<int>{1}));
  ClearStartedThisScan();
  PlaySound(snd::kRock);
  EXPECT_EQ(Plays(snd::kRock), (std::vector<int>{1, 2}));

  // The last two arguments are the ends of a group. The first call marks 12 to 14, both ends
  // included, so the later calls are refused whichever member they name, and 11 and 15 stay
  // unmarked.
  PlaySound(13, 12, 14);
  PlaySound(12, 12, 14);
  PlaySound(14, 12, 14);
  PlaySound(13, 12, 14);
  EXPECT_EQ(Plays(13).size() + Plays(12).size() + Plays(14).size(), 1u);
  EXPECT_EQ(sounds.started_this_scan[11], 0);
  EXPECT_EQ(sounds.started_this_scan[15], 0);
}

TEST_F(SoundTest, LoopingCopyIsNoLongerBusyAfterOneLengthButPlaysOn) {
  LoadAll(1103);
  PlaySoundCopy(snd::kCountdownLoop, 1, 0, -1, true);
  // Busy goes by the clock and the sound's length, not by the mixer, so sleeping past the length
  // is enough to end it while the loop plays on.
  host.Sleep(101);
  EXPECT_FALSE(SoundCopyBusy(snd::kCountdownLoop, 1));
  host.RenderAudio(44100, 44100);  // ten lengths of sound
  EXPECT_TRUE(MixerVoicePlaying(snd::kCountdownLoop, 1));
  StopSoundCopy(snd::kCountdownLoop, 1);
  EXPECT_FALSE(MixerVoicePlaying(snd::kCountdownLoop, 1));
  // A stopped copy still counts as busy for its length from the start.
  PlaySoundCopy(snd::kCrash, 2, 0, -1, false);
  StopSoundCopy(snd::kCrash, 2);
  EXPECT_TRUE(SoundCopyBusy(snd::kCrash, 2));
}

TEST_F(SoundTest, FrequencyBelowTheLowestRateKeepsTheRateBefore) {
  LoadAll(100);
  // The copy was never started, yet its rate can be set and read back. 99 is refused and leaves
  // 5000 in place; the lowest rate itself is accepted.
  SetSoundCopyFrequency(snd::kCountdownLoop, 1, 5000);
  SetSoundCopyFrequency(snd::kCountdownLoop, 1, 99);
  EXPECT_EQ(MixerVoiceRate(snd::kCountdownLoop, 1), 5000);
  SetSoundCopyFrequency(snd::kCountdownLoop, 1, kMixerMinRate);
  EXPECT_EQ(MixerVoiceRate(snd::kCountdownLoop, 1), kMixerMinRate);
}

TEST_F(SoundTest, ReleaseStopsEveryCopyHighestFirstAndNothingPlaysAfter) {
  LoadAll(1103);
  PlaySoundCopy(snd::kTheme, 1, 0, -1, true);
  host.ClearSoundLog();
  // TearDown releases once more after this, so a second release has to be harmless.
  ReleaseSoundCopies();
  std::vector<std::pair<int, int>> stops;
  for (const SoundCall& c : host.sound_log())
    if (c.action == SoundAction::kStop) stops.emplace_back(c.sound, c.copy);
  // Six sounds have 4, 8, 8, 8, 4 and 8 copies, 40 in all, and the other 19 have one each, which
  // makes 59 stops for 25 sounds. Copies that never played are stopped too, as only the theme was
  // started.
  ASSERT_EQ(stops.size(), 4u + 8 + 8 + 8 + 4 + 8 + 19u);
  EXPECT_EQ(stops[0], std::make_pair(1, 1));
  const auto crash =
      std::find(stops.begin(), stops.end(), std::make_pair(11, 4));
  ASSERT_NE(crash, stops.end());
  // Crash has four copies, so its stops run 4, 3, 2, 1 and copy 1 comes three places after copy 4.
  // The sounds themselves go upwards, from 1 to 25.
  EXPECT_EQ(*(crash + 3), std::make_pair(11, 1));
  EXPECT_EQ(stops.back(), std::make_pair(25, 1));
  EXPECT_FALSE(MixerVoicePlaying(snd::kTheme, 1));
  PlaySoundCopy(snd::kTheme, 1, 0, -1, true);
  EXPECT_FALSE(MixerVoicePlaying(snd::kTheme, 1));
}

}  // namespace
}  // namespace qz
