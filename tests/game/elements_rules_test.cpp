// Amoeba, slime, magic walls, expanding walls and entrances, as pictures
// (legend in scenario.hpp).
#include <gtest/gtest.h>

#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "scenario.hpp"

namespace qz {
namespace {

using testing::Rows;
using testing::Scenario;

std::vector<std::string> Filled(int width, int height, int amoeba_cells) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (int i = 0; i < amoeba_cells; ++i) rows[i / width][i % width] = 'a';
  return rows;
}

TEST(AmoebaRules, AnEnclosedAmoebaTurnsIntoDiamonds) {
  Scenario cave({"wwww", "waaw", "wwww"});
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({"wwww", "wddw", "wwww"}));
  EXPECT_EQ(session.amoeba_count, 0);
  EXPECT_EQ(cave.SoundCalls(snd::kWater, SoundAction::kStop), 1);
}

TEST(AmoebaRules, SeventyPercentOfTheCaveTurnsItIntoRocks) {
  // 21 x 14 = 294 cells; 7 * 294 div 10 = 205 (205.8 rounded down).
  for (const int cells : {204, 205}) {
    Scenario cave(Filled(21, 14, cells));
    cave.Scans(1);
    const bool ends = cells == 205;
    EXPECT_EQ(grid.Tile(1, 1), ends ? tile::kRock : tile::kAmoeba) << cells;
    EXPECT_EQ(session.amoeba_count, ends ? 0 : cells);
    EXPECT_EQ(session.amoeba_time, ends ? 0 : 100);
  }
  // A 40 x 22 cave ends at 616 cells.
  Scenario big(Filled(40, 22, 616));
  big.Scans(1);
  EXPECT_EQ(grid.Tile(1, 1), tile::kRock);
}

TEST(AmoebaRules, GrowthPicksItsSideRightAfterReseedingFromTheClock) {
  // With growth due, the draw after RandomizeSeed picks the side; a cell
  // grown later in the order is visited in the same scan and counts down
  // once at once. The expectations follow the generator from each time.
  const struct {
    uint32_t time_of_day;
    int x, y;
    uint8_t countdown;
  } cases[] = {{1, 1, 2, 23}, {9, 3, 2, 20}, {16, 2, 1, 21}, {27, 2, 3, 20}};
  for (const auto& c : cases) {
    Scenario cave({"...", ".a.", "..."},
                  {.amoeba_time = 40, .seed = 0, .time_of_day = c.time_of_day});
    grid.State(2, 2) = 1;
    cave.Scans(1);
    EXPECT_EQ(grid.Tile(c.x, c.y), tile::kAmoeba) << c.time_of_day;
    EXPECT_EQ(grid.State(c.x, c.y), c.countdown) << c.time_of_day;
    EXPECT_EQ(grid.State(2, 2),
              20);  // 0 + RandomBelow(4) from seed 0 + 40 div 2
    EXPECT_EQ(session.amoeba_count, 2);
  }
}

TEST(AmoebaRules, TheCountdownIsAByteAndWraps) {
  Scenario cave({"...", ".a.", "..."}, {.amoeba_time = 0});
  grid.State(2, 2) = 0;  // wraps to 255 instead of growing
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({"...", ".a.", "..."}));
  EXPECT_EQ(grid.State(2, 2), 255);
}

TEST(MagicWallRules, ADormantWallStartsRunningAndConverts) {
  Scenario cave({"R  ", "M  ", "   ", "  a"}, {.magic_wall_time = 10});
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(),
            Rows({"   ", "M  ", "d  ", "  d"}));  // amoeba below the walls goes
  EXPECT_EQ(session.magic_wall_time, -10);
  EXPECT_EQ(cave.SoundCalls(snd::kConverter, SoundAction::kPlayLoop), 1);

  // Amoeba above the topmost wall keeps growing.
  Scenario high({"  a", "R  ", "M  ", "   "}, {.magic_wall_time = 10});
  high.Scans(1);
  EXPECT_EQ(grid.Tile(3, 1), tile::kAmoeba);
}

TEST(MagicWallRules,
     ARunningWallTurnsDiamondsIntoRocksAndLosesWhatCannotComeOut) {
  Scenario cave({"D D", "M M", "  r"}, {.magic_wall_time = -5});
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({"   ", "M M", "r r"}));
  EXPECT_EQ(session.magic_wall_time, -5);  // no new start
  EXPECT_EQ(cave.SoundCalls(snd::kConverter, SoundAction::kPlayLoop), 0);
}

TEST(MagicWallRules, AStoppedWallSwallowsRocksAndSpendsDiamonds) {
  Scenario cave({"R D", "M M", "   "}, {.magic_wall_time = 0});
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({"  *", "M M", "   "}));
  cave.Scans(3);  // spent diamonds stay put
  EXPECT_EQ(cave.Picture(), Rows({"  *", "M M", "   "}));
  grid.Tile(3, 2) = tile::kEmpty;
  cave.Scans(1);  // and vanish once the cell under them is free
  EXPECT_EQ(cave.Picture(), Rows({"   ", "M  ", "   "}));

  // A falling object goes straight through a spent diamond.
  Scenario through({"R", "*", " ", "w"});
  through.Scans(1);
  EXPECT_EQ(through.Picture(), Rows({" ", "R", " ", "w"}));
}

TEST(MagicWallRules, TheActivationComesBeforeTheAmoebaSizeCheck) {
  // 16 cells, 11 of amoeba: big enough to turn into rocks, unless a wall
  // starting in the same scan turns it into diamonds first.
  const std::vector<std::string> rows = {"RMaa", "Maaa", " aaa", " aaa"};
  for (const int time : {10, 0}) {
    Scenario cave(rows, {.magic_wall_time = time});
    cave.Scans(1);
    EXPECT_EQ(grid.Tile(4, 4), time != 0 ? tile::kDiamond : tile::kRock)
        << time;
  }
}

TEST(SlimeRules, ARockDripsThroughAfterItsCountdown) {
  Scenario cave({"r", "s", " ", " ", " "});
  EXPECT_EQ(grid.State(1, 2), 4);  // permeability 0 gives 1 * 4
  cave.Scans(3);
  EXPECT_EQ(cave.Picture(), Rows({"r", "s", " ", " ", " "}));
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({" ", "s", "R", " ", " "}));
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({" ", "s", " ", "R", " "}));
}

TEST(SlimeRules, TheCountdownRunsOnlyUnderALoadAndWaitsForSpaceBelow) {
  Scenario idle({" ", "s", " "});
  idle.Scans(10);
  EXPECT_EQ(grid.State(1, 2), 4);

  Scenario blocked({"r", "s", "w"});
  blocked.Scans(6);
  EXPECT_EQ(grid.State(1, 2), 0);
  grid.Tile(1, 3) = tile::kEmpty;
  blocked.Scans(1);
  EXPECT_EQ(blocked.Picture(), Rows({" ", "s", "R"}));
}

TEST(SlimeRules, ATallerStackGivesAShorterCountdown) {
  const struct {
    int32_t permeability;
    uint32_t seed;
    int stack;
    uint8_t countdown;
  } cases[] = {
      {10, 10, 1, 12},  // RandomBelow(10) gives 3: a = 4, one rock: 3
      {10, 10, 3, 4},   // never below 1
      {10, 10, 5, 4},
      {100, 100000, 0, 144},  // a = 100: 400 taken modulo 256
      {100, 100000, 2, 136},
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows(c.stack, "r");
    rows.push_back("s");
    Scenario cave(rows, {.slime_permeability = c.permeability, .seed = c.seed});
    EXPECT_EQ(grid.State(1, c.stack + 1), c.countdown) << c.stack;
  }
}

TEST(ExpandingWallRules, GrowsOneCellToEachSidePerScan) {
  Scenario cave({"   x    "});
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), "  xxx   ");
  EXPECT_EQ(cave.SoundCalls(snd::kRock, SoundAction::kPlay), 1);
  cave.Scans(2);
  EXPECT_EQ(cave.Picture(), "xxxxxxx ");
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), "xxxxxxxx");

  Scenario vertical({" ", "x", " "});
  vertical.Scans(3);
  EXPECT_EQ(vertical.Picture(), Rows({" ", "x", " "}));
}

TEST(EntranceRules, StagesAdvanceWhileEnteringAndAllHeroesAppearTogether) {
  Scenario waiting({"E  E"}, {.game_state = kWaiting});
  waiting.Scans(3);
  EXPECT_EQ(waiting.Picture(), "E  E");

  Scenario cave({"E aE"}, {.game_state = kEntering});
  cave.Scans(3);
  EXPECT_EQ(cave.Picture(), "H aH");
  EXPECT_EQ(session.game_state, kEntering);
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), "P aP");
  EXPECT_EQ(session.game_state, kPlaying);
  EXPECT_EQ(cave.SoundCalls(snd::kWater, SoundAction::kPlayLoop), 1);
}

TEST(EntranceRules, OnlyACaveWithNeitherHeroNorEntranceIsDead) {
  Scenario entrance({"E  "});
  entrance.Scans(1);
  EXPECT_EQ(session.game_state, kPlaying);
  Scenario empty({"   "});
  empty.Scans(1);
  EXPECT_EQ(session.game_state, kDead);
}

}  // namespace
}  // namespace qz
