// The seeds of the tile file and text map fuzz targets, through the
// targets' own checks.

#include <gtest/gtest.h>

#include "../../fuzz/fuzz_text_map.cpp"
#include "../../fuzz/fuzz_tile.cpp"
#include "corpus_replay.hpp"

namespace qz {
namespace {

TEST(ReaderCorpus, EveryTileSeedPassesTheFuzzCheck) {
  int usable = 0, refused = 0;
  const size_t seeds = testing::ReplayCorpus(
      "tile", [&](const std::string& file, const std::vector<uint8_t>& bytes) {
        EXPECT_STREQ(fuzz::CheckTileFile(bytes.data(), bytes.size()), nullptr)
            << file;
        ++(fuzz::ExpectedTileColours(bytes.data(), bytes.size()) ? usable
                                                                 : refused);
      });
  EXPECT_GE(seeds, 6u) << "the seed corpus is missing";
  // Both ways out of the loader stay covered by the seeds.
  EXPECT_GE(usable, 3);
  EXPECT_GE(refused, 3);
}

TEST(ReaderCorpus, EveryTextMapSeedPassesTheFuzzCheck) {
  const size_t seeds = testing::ReplayCorpus(
      "text_map",
      [](const std::string& file, const std::vector<uint8_t>& bytes) {
        EXPECT_STREQ(fuzz::CheckTextMap(bytes.data(), bytes.size()), nullptr)
            << file;
      });
  EXPECT_GE(seeds, 4u) << "the seed corpus is missing";
}

}  // namespace
}  // namespace qz
