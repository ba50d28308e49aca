// The unpacker's fuzz seeds, through the fuzz target's own check.

#include <gtest/gtest.h>

#include "../../fuzz/fuzz_unpack.cpp"
#include "corpus_replay.hpp"

namespace qz {
namespace {

TEST(LzhufCorpus, EverySeedPassesTheFuzzCheck) {
  size_t seeds = testing::ReplayCorpus(
      "unpack", [](const std::string& file, const std::vector<uint8_t>& bytes) {
        const char* broken = fuzz::CheckUnpack(bytes.data(), bytes.size());
        EXPECT_STREQ(broken, nullptr) << file;
      });
  EXPECT_GE(seeds, 8u) << "the seed corpus is missing";
}

}  // namespace
}  // namespace qz
