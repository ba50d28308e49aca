// The seeds of the font, pack, sound, key script and listing fuzz targets,
// through the targets' own checks.

#include <gtest/gtest.h>

#include "../../fuzz/fuzz_font.cpp"
#include "../../fuzz/fuzz_key_script.cpp"
#include "../../fuzz/fuzz_listing_names.cpp"
#include "../../fuzz/fuzz_pack.cpp"
#include "../../fuzz/fuzz_sound.cpp"
#include "corpus_replay.hpp"

namespace qz {
namespace {

TEST(LoaderCorpus, EverySeedPassesItsFuzzCheck) {
  struct Target {
    const char* corpus;
    const char* (*check)(const uint8_t*, size_t);
  };
  for (const Target& t :
       {Target{"font", fuzz::CheckFontFile}, Target{"pack", fuzz::CheckPack},
        Target{"sound", fuzz::CheckSoundFiles},
        Target{"key_script", fuzz::CheckKeyScript},
        Target{"listing_names", fuzz::CheckListingNames}}) {
    SCOPED_TRACE(t.corpus);
    const size_t seeds = testing::ReplayCorpus(
        t.corpus,
        [&t](const std::string& file, const std::vector<uint8_t>& bytes) {
          EXPECT_STREQ(t.check(bytes.data(), bytes.size()), nullptr) << file;
        });
    EXPECT_GE(seeds, 5u) << "the seed corpus is missing";
  }
}

}  // namespace
}  // namespace qz
