/*
 * Checks the import of caves from text: keyword lines with numbers, a map matrix between MAPSTART
 * and MAPEND, and values worked out from them. An import returns an empty text on success and a
 * message on failure, and a failed one leaves the caller's record alone. Most cases feed a string
 * through Import; the last two tests go through real files.
 */
#include "resources/text_map.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files.hpp"

namespace qz {
namespace {

CaveRecord Import(const std::string& text) {
  CaveRecord r;
  EXPECT_EQ(ImportTextMapText(text, &r), "") << text;
  return r;
}

// A record with values unlike a default one, so any write to it during a failed import can be
// seen.
CaveRecord Sentinel() {
  CaveRecord r;
  r.time = 777;
  r.width = 33;
  r.map[5] = tile::kRock;
  return r;
}

TEST(TextMapTest, LoneTimeLineGivesTheDerivedFieldsAndAnAllZeroMap) {
  // The magic wall time is a quarter of the cave time, 200 / 4 = 50. The colour scheme gets its
  // default when no COLOUR line is given.
  const CaveRecord r = Import("TIME 200\n");
  EXPECT_EQ(r.time, 200);
  EXPECT_EQ(r.magic_wall_time, 50);
  EXPECT_EQ(r.amoeba_time, 0);
  EXPECT_EQ(r.color_scheme, 0x010B09);
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.diamonds_needed, 0);
  EXPECT_EQ(r.map, Plane{});
}

// A dollar sign starts a hexadecimal number, so $1f is 31. The minus sign counts only when the
// number reaches the end of the line: "-7" is -7 but "-7x" gives 7. Digits stop after the ninth,
// which caps the value at 999999999.
TEST(TextMapTest, NumbersStopAtTheFirstCharacterThatDoesNotFit) {
  const struct {
    const char* line;
    int32_t time;
  } cases[] = {
      {"TIME 150", 150},       {"TIME150", 150},
      {"TIME=150", 0},         {"TIME   +42  ", 42},
      {"TIME -7", -7},         {"TIME -7x", 7},
      {"TIME $1f", 31},        {"TIME $", 0},
      {"TIME -$10", 0},        {"TIME", 0},
      {"TIME 12 seconds", 12}, {"time 100", 100},
      {"TiMe 9", 9},           {"TIME 99999999999", 999999999},
      {"TIME\t5", 0},  // only blanks are trimmed
  };
  for (const auto& c : cases)
    EXPECT_EQ(Import(std::string(c.line) + "\n").time, c.time) << c.line;
}

TEST(TextMapTest, FieldsAreCappedLimitedAndTheLastValueWins) {
  // AMOEBA stands before TIME here, so the percentage can only be applied once all lines are read.
  // Keywords that are not known are passed over without an error.
  const CaveRecord r = Import(
      "REQUIRE 150\nDPOINTS 120\nDEXTRA 7\nDEXTRA 100\nPERMEABLE 300\n"
      "WIDTH 70\nHEIGHT -3\nCOLOUR3 20\nCOLOUR4 -4\nCOLOUR5 2\nAMRATE1 5\n"
      "UNKNOWN 12\nAMOEBA 50\nTIME 150\n");
  EXPECT_EQ(r.diamonds_needed, 99);
  EXPECT_EQ(r.diamond_points, 99);
  EXPECT_EQ(r.bonus_points, 99);
  // The permeability is not held to 99 as the points are.
  EXPECT_EQ(r.slime_permeability, 300);
  EXPECT_EQ(r.width, 64);
  EXPECT_EQ(r.height, 0);
  // COLOUR5 is the high byte, COLOUR4 the middle and COLOUR3 the low one, each limited to 0 to 15:
  // 2, -4 and 20 become 02, 00 and 0F.
  EXPECT_EQ(r.color_scheme, 0x02000F);
  EXPECT_EQ(r.amoeba_time, 75);  // 50 % of 150
  EXPECT_EQ(r.magic_wall_time, 37);

  // The percentage is capped before the final step: 75 % of 100.
  EXPECT_EQ(Import("AMOEBA 90\nTIME 100\n").amoeba_time, 75);
  EXPECT_EQ(Import("TIME -9\n").magic_wall_time, -2);  // truncated towards 0
}

TEST(TextMapTest, MatrixRowsAreTrimmedSkipCommentsAndStopAtTheLimits) {
  std::string text = "# a comment before anything\nWIDTH 64\nMAPSTART\n";
  text += "   wwww\n";                // row 1: blanks trimmed first
  text += "# not a row\n\n      \n";  // comment and blank lines inside
  text.append(70, 'r').append("\n");  // row 2: only 64 columns
  text += "w\tw  \n";                 // row 3: the tab is an empty cell
  for (int row = 4; row <= 49; ++row) text += "d\n";  // the 49th is ignored
  text += "mapEND and more\nHEIGHT 22\n";
  const CaveRecord r = Import(text);

  for (int x = 1; x <= 4; ++x) EXPECT_EQ(r.map[CellIndex(x, 1)], tile::kWall);
  // Cells that no character reached stay 0, which differs from the tile an unknown character
  // gives.
  EXPECT_EQ(r.map[CellIndex(5, 1)], 0);  // no character reached it
  EXPECT_EQ(r.map[CellIndex(64, 2)], tile::kRock);
  EXPECT_EQ(r.map[CellIndex(1, 3)], tile::kWall);
  EXPECT_EQ(r.map[CellIndex(2, 3)], tile::kEmpty);
  EXPECT_EQ(r.map[CellIndex(3, 3)], tile::kWall);
  EXPECT_EQ(r.map[CellIndex(4, 3)], 0);  // trailing blanks were trimmed
  EXPECT_EQ(r.map[CellIndex(1, 48)], tile::kDiamond);
  EXPECT_EQ(r.height, 22);  // keywords also count after the matrix
}

TEST(TextMapTest, EveryMatrixCharacterHasItsTile) {
  const std::string row = "Xwr.PdMasWxoOqQbBcC_z";
  // The codes stand in the order of the characters above. '_' and the unlisted 'z' both give 75.
  const TileCode want[] = {1,   3,   4,   5,   6,   23,  37,  45,  49, 74, 76,
                           240, 241, 242, 243, 244, 245, 246, 247, 75, 75};
  const CaveRecord r = Import("MAPSTART\n" + row + "\nMAPEND\n");
  for (size_t i = 0; i < row.size(); ++i)
    EXPECT_EQ(r.map[CellIndex(static_cast<int>(i) + 1, 1)], want[i]) << row[i];
}

TEST(TextMapTest, LineBreaksLongLinesAndTheEndOfFileCharacter) {
  // CR LF, LF and a lone CR all end a line.
  const CaveRecord r =
      Import("TIME 10\r\nWIDTH 20\rHEIGHT 14\nMAPSTART\r\nw\r\nMAPEND\r\n");
  EXPECT_EQ(r.time, 10);
  EXPECT_EQ(r.width, 20);
  EXPECT_EQ(r.height, 14);
  EXPECT_EQ(r.map[CellIndex(1, 1)], tile::kWall);

  // Past 255 characters the rest of a line is skipped, not read as a line.
  const CaveRecord lng =
      Import("MAPSTART\n" + std::string(300, 'w') + "\nMAPEND\n");
  // If the 45 characters beyond 255 were taken for a line of their own, they would fill row 2.
  EXPECT_EQ(lng.map[CellIndex(1, 2)], 0);
  const CaveRecord cut = Import("TIME" + std::string(250, ' ') + "12345\n");
  // The keyword and 250 blanks make 254 characters, so only the first digit still fits.
  EXPECT_EQ(cut.time, 1);

  // Ctrl-Z ends the text, as it did for the editors these files come from.
  EXPECT_EQ(Import("TIME 5\n\x1aTIME 9\n").time, 5);
  EXPECT_EQ(Import("TIME 8").time, 8);  // no line break at the very end
}

TEST(TextMapTest, FailuresLeaveTheDestinationAlone) {
  CaveRecord r = Sentinel();
  EXPECT_EQ(ImportTextMapText("TIME 5\nMAPSTART\nwww\n", &r),
            "LOAD MAP MATRIX");
  // The end-of-file character hides MAPEND, which makes the matrix as unfinished as one without
  // it.
  EXPECT_EQ(ImportTextMapText("MAPSTART\n\x1aMAPEND\n", &r), "LOAD MAP MATRIX");
  // TIME 5 was read before the matrix failed, yet the record still has its old time.
  EXPECT_EQ(r, Sentinel());

  const auto dir =
      std::filesystem::path(::testing::TempDir()) / "text_map_test";
  std::filesystem::create_directories(dir / "folder.map");
  EXPECT_EQ(ImportTextMapFile((dir / "missing.map").string(), &r),
            "  DATA ERROR   ");
  EXPECT_EQ(ImportTextMapFile((dir / "folder.map").string(), &r),
            "  DATA ERROR   ");
  EXPECT_EQ(r, Sentinel());
}

TEST(TextMapTest, TheGameImportsFromTheProgramFolder) {
  const auto dir =
      std::filesystem::path(::testing::TempDir()) / "text_map_program";
  std::filesystem::create_directories(dir);
  FILE* f = std::fopen((dir / "Cave.map").string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("time 120\nmapstart\nPX\nmapend\n", f);
  std::fclose(f);
  // Saved before the change and put back at the end, since the program directory is shared by all
  // tests in the process.
  const std::string before = ProgramDirectory();
  SetProgramDirectory(dir.string() + "/");

  CaveRecord r;
  // The file on disk is "Cave.map", so the name must be found whatever its case.
  EXPECT_EQ(ImportTextMap("CAVE.MAP", &r), "");
  EXPECT_EQ(r.time, 120);
  EXPECT_EQ(r.map[CellIndex(1, 1)], tile::kHero);
  EXPECT_EQ(r.map[CellIndex(2, 1)], tile::kExit);
  EXPECT_EQ(ImportTextMap("NONE.MAP", &r), "  DATA ERROR   ");
  EXPECT_EQ(r.time, 120);
  SetProgramDirectory(before);
}

}  // namespace
}  // namespace qz
