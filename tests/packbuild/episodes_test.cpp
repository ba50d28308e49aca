#include "episodes.hpp"

#include <gtest/gtest.h>

#include "base/cave_format.hpp"
#include "stand_ins.hpp"
#include "temp_folder.hpp"

namespace qz::packbuild {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

Episode Decode(const std::vector<uint8_t>& file) {
  Episode episode;
  EXPECT_EQ(DecodeEpisodeFile(file.data(), file.size(), &episode), "");
  return episode;
}

TEST(PackbuildEpisodes, ImportsEachCaveFromItsMapAndStandsInForTheRest) {
  testing::TempFolder assets;
  std::filesystem::create_directories(assets.path / "episodes" / "QUARVEL3");
  assets.Write("episodes/QUARVEL3/A.map",
               Bytes("TIME=150\nREQUIRE 7\nWIDTH 20\nHEIGHT 14\nMAPSTART\n"
                     "WWW\nWPW\nMAPEND\n"));
  assets.Write("episodes/QUARVEL3/x2.MAP", Bytes("TIME 9\n"));
  std::vector<std::string> stand_ins;
  std::string error;
  const auto file =
      BuildEpisodeEntry(assets.path, "QUARVEL3.EPI", &stand_ins, &error);
  ASSERT_TRUE(file) << error;
  const Episode episode = Decode(*file);
  EXPECT_EQ(episode.Cave(1).diamonds_needed, 7);
  // Cells count from 1, so (2, 2) is the P in the middle of the second row.
  EXPECT_EQ(episode.Cave(1).map[CellIndex(2, 2)], tile::kHero);
  EXPECT_EQ(episode.Cave(18).time,
            9);  // X2, whatever the case of its file name
  EXPECT_EQ(episode.Cave(2), DefaultCaveRecord());
  // 20 caves less the two that have a map; each absent one is listed by itself.
  EXPECT_EQ(stand_ins.size(), 18u);

  // Cleared so that the next count is of that call alone.
  stand_ins.clear();
  const auto missing =
      BuildEpisodeEntry(assets.path, "QUARVEL4.EPI", &stand_ins, &error);
  ASSERT_TRUE(missing);
  EXPECT_EQ(Decode(*missing).Cave(20), DefaultCaveRecord());
  EXPECT_EQ(stand_ins.size(), 1u);  // one line for the whole episode

  assets.Write("episodes/QUARVEL3/B.map", Bytes("MAPSTART\nWWW\n"));  // no end
  // An absent map is replaced, but a map that is there and damaged fails the whole episode instead
  // of turning into a default cave.
  EXPECT_FALSE(
      BuildEpisodeEntry(assets.path, "QUARVEL3.EPI", &stand_ins, &error));
  EXPECT_NE(error.find("B.map"), std::string::npos) << error;
}

TEST(PackbuildStandIns, HaveTheSizesTheGameReadsThemAt) {
  struct Case {
    const char* name;
    size_t size;
  };
  for (const Case& c :
       {Case{"04-ROCK.TGA", 1042}, Case{"77-SQUEEZEWALLEDITORICON.TGA", 1042},
        Case{"MAINSCREEN.TGA", 307218},
        Case{"MOUSEPOINTER.TGA", 18 + 10 * 19 * 4}, Case{"FONT.SPP", 17434},
        Case{"CRASH-11KHZ.SND", 45}}) {
    SCOPED_TRACE(c.name);
    const auto stand_in = StandInFor(c.name);
    ASSERT_TRUE(stand_in);
    EXPECT_EQ(stand_in->bytes.size(), c.size);
  }
  EXPECT_FALSE(StandInFor("82-NOTHING.TGA"));
  EXPECT_FALSE(StandInFor("QUARVEL1.EPI"));
  // The bytes are copied out, since the StandInFor result they belong to is gone after this
  // statement.
  const auto font = StandInFor("FONT.SPP")->bytes;
  EXPECT_EQ(font[16], 16);    // glyph width
  EXPECT_EQ(font[18], 8);     // glyph height
  EXPECT_EQ(font[788], 126);  // glyph count
  const auto tga = FlatTga(52, 19, 0x123456);
  EXPECT_EQ(tga[12], 52);
  EXPECT_EQ(tga[14], 19);
  EXPECT_EQ(tga[16], 32);
  EXPECT_EQ(tga[17], 0x20);
  EXPECT_EQ(tga[18], 0x56);  // B, G, R, 0
  EXPECT_EQ(tga[21], 0);
}

}  // namespace
}  // namespace qz::packbuild
