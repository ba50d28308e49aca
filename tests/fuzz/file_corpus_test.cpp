// The seeds of the file loaders' fuzz targets, through the targets' checks.

#include <gtest/gtest.h>

#include "../../fuzz/fuzz_cave.cpp"
#include "../../fuzz/fuzz_episode.cpp"
#include "../../fuzz/fuzz_highscores.cpp"
#include "corpus_replay.hpp"

namespace qz {
namespace {

// Replays stored seeds through the check functions compiled in from the fuzz targets, pairing each
// corpus name with its check. A check returns null when the bytes pass, and any other result fails
// with the seed's file name.
TEST(FileCorpus, EverySeedPassesItsFuzzCheck) {
  struct Target {
    const char* corpus;
    const char* (*check)(const uint8_t*, size_t);
  };
  for (const Target& t : {Target{"episode", fuzz::CheckEpisodeFile},
                          Target{"cave", fuzz::CheckCaveFile},
                          Target{"highscores", fuzz::CheckHighScoreFile}}) {
    SCOPED_TRACE(t.corpus);
    const size_t seeds = testing::ReplayCorpus(
        t.corpus,
        [&t](const std::string& file, const std::vector<uint8_t>& bytes) {
          EXPECT_STREQ(t.check(bytes.data(), bytes.size()), nullptr) << file;
        });
    // An empty corpus would never run the callback and so pass unnoticed.
    EXPECT_GE(seeds, 3u) << "the seed corpus is missing";
  }
}

}  // namespace
}  // namespace qz
