// The seeds of the recording fuzz target, through the target's own check:
// each loads or is refused as it should, and each that loads plays to its
// end or leaves at the viewer's F12.

#include <gtest/gtest.h>

#include "../../fuzz/fuzz_recording.cpp"
#include "corpus_replay.hpp"

namespace qz {
namespace {

TEST(RecordingCorpus, EverySeedPassesTheFuzzCheck) {
  const size_t seeds = testing::ReplayCorpus(
      "recording",
      [](const std::string& file, const std::vector<uint8_t>& bytes) {
        EXPECT_STREQ(fuzz::CheckRecording(bytes.data(), bytes.size()), nullptr)
            << file;
      });
  EXPECT_GE(seeds, 5u) << "the seed corpus is missing";
}

}  // namespace
}  // namespace qz
