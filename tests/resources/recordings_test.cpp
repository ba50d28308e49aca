// The .rec format and the Recordings folder: what loads, what is refused
// and with which words, and which run is kept as a cave's best.
#include "resources/recordings.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/cave_format.hpp"
#include "base/lzhuf.hpp"
#include "platform/files.hpp"
#include "resources/recording_files.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

Recording Sample() {
  Recording r;
  r.cave = DefaultCaveRecord();
  r.cave_number = 3;
  r.lives = 2;
  r.score = 40;
  r.scroll_x = -16;
  r.date = 1797000000;
  r.clock = {43200000, 43200480, 43200960};
  r.keys = {{10, 2, 0x27, 201},
            {30, 6, 0x13, 600},
            {31, 6, 0x13, 633},
            {50, 9, rec_event::kDisplayLost, 1000},
            {50, 9, rec_event::kDisplayBack, 4300}};
  r.held = {0, 4, 4, 4, 20, 0, 1};
  r.uncover_scans = 4;
  r.end = RecordingEnd::kCompleted;
  r.duration_ms = 52000;
  r.scans = 9;
  r.end_score = 95;
  r.end_lives = 2;
  r.end_time_left = 61;
  r.end_tiles[5] = 74;
  return r;
}

TEST(RecordingFormat, WhatIsWrittenReadsBackTheSame) {
  const Recording r = Sample();
  const std::vector<uint8_t> bytes = EncodeRecording(r);
  ASSERT_GT(bytes.size(), kRecordingHeaderBytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16),
            kRecordingSignature);
  EXPECT_EQ(bytes[16], kRecordingVersion);
  Recording back;
  // The status is a text for the player, and an empty one means success.
  ASSERT_EQ(DecodeRecording(bytes.data(), bytes.size(), &back), "");
  EXPECT_EQ(back, r);
  // A file of the first version, whose display loss carried no span, reads
  // as it was written.
  std::vector<uint8_t> first = bytes;
  // Byte 16, right after the 16-character signature, holds the version. Changing it alone is
  // enough to pass the same content off as an older file.
  first[16] = 1;
  Recording old;
  ASSERT_EQ(DecodeRecording(first.data(), first.size(), &old), "");
  EXPECT_EQ(old, r);
  // The codec keeps it small: a cave record and a few lists.
  EXPECT_LT(bytes.size(), 1200u);
}

TEST(RecordingFormat, DamagedTruncatedForeignAndNewerFilesAreRefusedAsSuch) {
  const std::vector<uint8_t> good = EncodeRecording(Sample());
  // Changes a copy of the good file, so no case sees the damage done by another.
  auto with = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "empty"},
      {"half a signature", {good.begin(), good.begin() + 8}, "cut short"},
      {"header cut", {good.begin(), good.begin() + 20}, "cut short"},
      {"stream cut", {good.begin(), good.end() - 10}, "cut short"},
      {"a cave file", EncodeCaveFile(DefaultCaveRecord()),
       "not a Quarvel Zint recording"},
      {"newer", with([](auto& b) { b[16] = kRecordingVersion + 1; }),
       "newer version of the game"},
      {"version 0", with([](auto& b) { b[16] = 0; }), "damaged"},
      {"stream says more", with([](auto& b) { b[24] += 1; }), "damaged"},
      {"stream says a lot", with([](auto& b) { b[27] = 0x7F; }), "damaged"},
  };
  // The messages are matched by part of their words, which still tells a cut, foreign, newer and
  // damaged file apart. Bytes 24 to 27 begin the packed stream with its unpacked size, so 0x7F in
  // the last of them claims more than two billion bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recording r = Sample();
    // A score that the sample does not have makes even a partial overwrite with the good file's
    // values visible.
    r.score = 777;
    const Recording before = r;
    const std::string status =
        DecodeRecording(c.bytes.data(), c.bytes.size(), &r);
    EXPECT_NE(status.find(c.says), std::string::npos) << status;
    EXPECT_EQ(r, before);
  }
}

TEST(RecordingFormat, ListsThatDoNotAddUpAreDamage) {
  // A content whose counts claim more than it holds, packed properly.
  std::vector<uint8_t> bytes = EncodeRecording(Sample());
  std::vector<uint8_t> content(
      PackedSize(bytes.data() + 24, bytes.size() - 24));
  UnpackBytes(bytes.data() + 24, bytes.size() - 24, content.data(),
              content.size());
  content.push_back(0);  // one held byte the count does not know of
  const std::vector<uint8_t> packed = PackBytes(content.data(), content.size());
  // The header up to byte 20 is kept, the packed length in bytes 20 to 23 is written anew, and the
  // new stream follows. The outer layers are then consistent, so only the check of the lists
  // themselves can refuse the file.
  bytes.resize(24);
  const uint32_t n = static_cast<uint32_t>(packed.size());
  for (int i = 0; i < 4; ++i)
    bytes[20 + i] = static_cast<uint8_t>(n >> (8 * i));
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  Recording r;
  EXPECT_EQ(DecodeRecording(bytes.data(), bytes.size(), &r),
            "the recording is damaged");
}

TEST(RecordingFormat, TheBuiltInSolutionsAreThereForEveryCave) {
  const auto files = BuiltInRecordingFiles();
  EXPECT_EQ(files.size(), 200u);
  for (const auto& f : files) {
    Recording r;
    ASSERT_EQ(DecodeRecording(f.data(), f.size(), &r), "");
    // These recordings are flagged as carrying no end state. Each must also be found through the
    // key of the cave stored in it, which is how a solution is looked up.
    EXPECT_TRUE(r.flags & rec_flag::kNoEndState);
    Recording found;
    EXPECT_TRUE(FindBuiltInRecording(CaveKey(r.cave), &found));
  }
}

struct RecordingFolder : ::testing::Test {
  testing::TempFolder folder;
  // Every test gets its own program folder, so best runs and last-game files of one test are not
  // seen by the next.
  void SetUp() override { SetProgramDirectory(folder.Dir()); }
  void TearDown() override {
    // The injected write failure and the program directory outlive a test, so both are reset here
    // even if the test stopped at a failed assertion.
    FailAtomicWritesAt(AtomicWriteStep::kNone);
    SetProgramDirectory("");
  }
  Recording Run(int32_t cave_score, uint32_t ms, RecordingEnd end) {
    Recording r = Sample();
    r.end = end;
    // The score given is the gain in the cave: 100 on top of the starting 40 ends at 140, and
    // CaveScore() gives 100 again.
    r.end_score = r.score + cave_score;
    r.duration_ms = ms;
    return r;
  }
  Recording Best() {
    Recording r;
    // A missing best run is reported as a test failure here, and the caller then compares against
    // an empty recording.
    EXPECT_TRUE(LoadBestRun(Sample().cave, &r));
    return r;
  }
};

TEST_F(RecordingFolder, ABetterRunReplacesTheBestAndAWorseOneDoesNot) {
  BeginLastGame();
  // A lost life may still be kept as part of the last game, so the return value alone proves
  // nothing; what must not appear is a best-run file.
  EXPECT_FALSE(KeepRecording(Run(500, 1000, RecordingEnd::kLifeLost)) &&
               std::filesystem::exists(RecordingsFolder() +
                                       BestRunFileName(Sample().cave)));
  ASSERT_TRUE(KeepRecording(Run(100, 60000, RecordingEnd::kCompleted)));
  EXPECT_EQ(Best().CaveScore(), 100);
  const struct {
    int32_t score;
    uint32_t ms;
    RecordingEnd end;
    int32_t best_score;
    uint32_t best_ms;
  } runs[] = {
      {90, 10000, RecordingEnd::kCompleted, 100, 60000},   // fewer points
      {100, 70000, RecordingEnd::kCompleted, 100, 60000},  // slower
      {900, 1000, RecordingEnd::kLeft, 100, 60000},        // not completed
      {100, 50000, RecordingEnd::kCompleted, 100, 50000},  // as good, quicker
      {120, 90000, RecordingEnd::kCompleted, 120, 90000},  // more points
  };
  // Runs that do not become the best are still added to the last game. Two runs before this loop
  // and five in it make seven files.
  for (const auto& run : runs) {
    KeepRecording(Run(run.score, run.ms, run.end));
    const Recording best = Best();
    EXPECT_EQ(best.CaveScore(), run.best_score);
    EXPECT_EQ(best.duration_ms, run.best_ms);
  }
  // Every cave of the game is kept, in order; a new game starts afresh.
  EXPECT_TRUE(
      std::filesystem::exists(RecordingsFolder() + LastGameFileName(7)));
  BeginLastGame();
  EXPECT_FALSE(
      std::filesystem::exists(RecordingsFolder() + LastGameFileName(1)));
  // Numbering starts again at 1, and the missing second file shows that the old ones were removed.
  KeepRecording(Run(1, 1, RecordingEnd::kLifeLost));
  EXPECT_TRUE(
      std::filesystem::exists(RecordingsFolder() + LastGameFileName(1)));
  EXPECT_FALSE(
      std::filesystem::exists(RecordingsFolder() + LastGameFileName(2)));
}

TEST_F(RecordingFolder, AFullDiskOrAReadOnlyFolderCostsOnlyTheRecording) {
  ASSERT_TRUE(KeepRecording(Run(100, 60000, RecordingEnd::kCompleted)));
  FailAtomicWritesAt(AtomicWriteStep::kWrite);
  // This run would beat the kept one, so finding 100 afterwards means the failed write left the
  // old file whole.
  EXPECT_FALSE(KeepRecording(Run(200, 1000, RecordingEnd::kCompleted)));
  FailAtomicWritesAt(AtomicWriteStep::kNone);
  EXPECT_EQ(Best().CaveScore(), 100);  // the kept best is whole

  FailAtomicWritesAt(AtomicWriteStep::kCreate);  // as a read-only folder does
  EXPECT_FALSE(KeepRecording(Run(300, 1000, RecordingEnd::kCompleted)));
  FailAtomicWritesAt(AtomicWriteStep::kNone);
  EXPECT_EQ(Best().CaveScore(), 100);

  // A program folder that has gone: no Recordings folder can be made.
  SetProgramDirectory(folder.File("gone/"));
  EXPECT_FALSE(KeepRecording(Run(200, 1000, RecordingEnd::kCompleted)));
}

TEST_F(RecordingFolder, ABestFileOfAnotherCaveIsNotTakenForThisOne) {
  // No run has been kept in this test yet, so the folder has to be made by hand before saving into
  // it.
  ASSERT_TRUE(MakeFolder(folder.File(kRecordingsFolder)));
  Recording other = Run(100, 1000, RecordingEnd::kCompleted);
  // The changed time makes this another cave, yet the file is saved under the first cave's name.
  // Loading must therefore compare the cave inside the file and not rely on the name.
  other.cave.time = 999;
  ASSERT_TRUE(SaveRecordingFile(
      RecordingsFolder() + BestRunFileName(Sample().cave), other));
  Recording r;
  EXPECT_FALSE(LoadBestRun(Sample().cave, &r));
}

}  // namespace
}  // namespace qz
