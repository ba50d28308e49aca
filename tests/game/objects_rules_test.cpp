// Rocks, diamonds and the hero, as pictures (legend in scenario.hpp).
#include <gtest/gtest.h>

#include "game/random.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "scenario.hpp"

namespace qz {
namespace {

using testing::CaveFields;
using testing::Rows;
using testing::Scenario;

TEST(FallingRules, ARockWaitsOneScanAndWakesTheOneAboveAsItLeaves) {
  Scenario cave({"wrw", "wrw", "w w", "w w", "w w", "www"});
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({"wrw", "wRw", "w w", "w w", "w w", "www"}));
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({"wRw", "w w", "wRw", "w w", "w w", "www"}));
  cave.Scans(3);
  EXPECT_EQ(cave.Picture(), Rows({"w w", "w w", "w w", "wrw", "wrw", "www"}));
}

TEST(FallingRules, WhatObjectsRollOffAndWhichWay) {
  const struct {
    char top, under;
    const char* row2;  // after one scan
  } cases[] = {
      {'r', 'w', "R  "}, {'r', 'r', "R  "},
      {'r', 'd', "R  "},  // rocks roll left
      {'d', 'w', "  D"}, {'d', 'r', "  D"},
      {'d', 'd', "  D"},  // diamonds right
      {'r', 'W', " r "}, {'r', 'X', " r "},
      {'r', 'M', " r "}, {'r', '.', " r "},
      {'d', 'W', " d "},
  };
  for (const auto& c : cases) {
    Scenario cave({"   ", std::string{' ', c.top, ' '},
                   std::string{' ', c.under, ' '}, "www"});
    cave.Scans(1);
    const std::string picture = cave.Picture();
    EXPECT_EQ(picture.substr(4, 3), c.row2) << c.top << " on " << c.under;
  }

  // With only one side free, that side is taken.
  Scenario one({"w  ", "wr ", "wr ", "www"});
  one.Scans(1);
  EXPECT_EQ(one.Picture(), Rows({"w  ", "w R", "wr ", "www"}));
}

TEST(FallingRules, NoRollingUnderSomethingComingDown) {
  // The top rock rolls left first and is then falling above the left side,
  // so the middle one must take the right.
  Scenario cave({" r  ", " r  ", " r  ", "wwww"});
  cave.Scans(1);
  EXPECT_EQ(cave.Picture(), Rows({"R   ", "  R ", " r  ", "wwww"}));
}

TEST(FallingRules, TheLandingSetStopsAFallAtOnce) {
  const std::string landing = "Xwr.dasWx";
  for (const char under : landing + " MP") {
    Scenario cave({"R", " ", std::string(1, under)});
    cave.Scans(1);
    const bool lands = landing.find(under) != std::string::npos;
    EXPECT_EQ(cave.Picture()[2], lands ? 'r' : 'R') << "onto '" << under << "'";
    EXPECT_EQ(cave.SoundCalls(snd::kRock, SoundAction::kPlay), lands ? 1 : 0)
        << under;
  }
}

TEST(FallingRules, CrushingExplodesAndButterfliesLeaveDiamonds) {
  Scenario hero({"    ", " R  ", " P  ", "    ", "    "});
  hero.Scans(1);
  EXPECT_EQ(hero.Picture(), Rows({"    ", "111 ", "111 ", "111 ", "    "}));
  EXPECT_EQ(session.game_state, kDead);  // no hero left after the pass
  EXPECT_EQ(hero.SoundCalls(snd::kCrash, SoundAction::kPlay), 1);
  hero.Scans(5);
  EXPECT_EQ(hero.Picture(), Rows({"    ", "666 ", "666 ", "666 ", "    "}));
  hero.Scans(1);
  EXPECT_EQ(hero.Picture(), Rows({"    ", "    ", "    ", "    ", "    "}));

  Scenario square({" D ", " O ", "   "});
  square.Scans(1);
  EXPECT_EQ(square.Picture(), Rows({"111", "111", "111"}));

  Scenario butterfly({" R ", " b ", "   "});
  butterfly.Scans(7);
  EXPECT_EQ(butterfly.Picture(), Rows({"nnn", "nnn", "nnn"}));
  butterfly.Scans(1);
  EXPECT_EQ(butterfly.Picture(), Rows({"ddd", "ddd", "ddd"}));
}

TEST(FallingRules, SoundsStartAtMostOncePerScan) {
  Scenario cave({"rrrr", "    ", "dddd", "    "});
  cave.Scans(1);  // eight objects start to fall
  int rock = 0;
  int diamond = 0;
  for (const auto& call : cave.LastScanSounds()) {
    if (call.action != SoundAction::kPlay) continue;
    if (call.sound == snd::kRock) ++rock;
    if (call.sound >= snd::kDiamond1 && call.sound <= snd::kDiamond3) ++diamond;
  }
  EXPECT_EQ(rock, 1);
  EXPECT_EQ(diamond, 1);
  cave.Scans(1);  // they all land on something: one of each again
  EXPECT_EQ(cave.LastScanSounds().size(), 2u);
}

TEST(HeroRules, WalkingDiggingAndSpaceDigging) {
  // Walking out from under a rock lets it fall.
  Scenario walk({"r  ", "P. "});
  walk.Run("R");
  EXPECT_EQ(walk.Picture(), Rows({"R  ", " P "}));
  EXPECT_EQ(walk.SoundCalls(snd::kEat2, SoundAction::kPlay), 1);
  walk.Run("R");
  EXPECT_EQ(walk.SoundCalls(snd::kEat1, SoundAction::kPlay), 1);

  // With Space the sand goes, the hero stays, and the rock above it falls.
  Scenario dig({" r", "P."});
  dig.Run("r");
  EXPECT_EQ(dig.Picture(), Rows({" R", "P "}));

  // None of these lets the hero in (the exit is still closed).
  for (const char target : std::string("wWMasxoB1hEXD?")) {
    Scenario blocked({std::string{'P', target}});
    if (target == '?') grid.Tile(2, 1) = tile::kExit2;  // an inert tile
    blocked.Run("R");
    EXPECT_NE(blocked.Picture()[1], 'P') << target;
  }
}

TEST(HeroRules, AReleasedKeyStopsTheHeroAndATapStillGivesOneStep) {
  Scenario held({"P    "});
  held.Run("RR.");
  EXPECT_EQ(held.Picture(), "  P  ");

  Scenario tap({"P    "});
  session.direction = session.last_direction = kRight;  // pressed and let go
  tap.Scans(3);
  EXPECT_EQ(tap.Picture(), " P   ");
}

TEST(HeroRules, TwoHeroesSideBySide) {
  Scenario cave({"PP  "});
  cave.Run("R");
  EXPECT_EQ(cave.Picture(), "P P ");
  cave.Run("R");
  EXPECT_EQ(cave.Picture(), " P P");
}

TEST(HeroRules, PushingSucceedsWhenTheGeneratorSaysOne) {
  // From seed 0 the draws of RandomBelow(5) are 0, 0, 4, 1, 1, ...
  Scenario cave({"Pr   ", "wwwww"}, {.seed = 0});
  cave.Run("RRR");
  EXPECT_EQ(cave.Picture(), Rows({"Pr   ", "wwwww"}));
  cave.Run("R");
  EXPECT_EQ(cave.Picture(), Rows({" Pr  ", "wwwww"}));
  EXPECT_EQ(cave.SoundCalls(snd::kRock, SoundAction::kPlay), 1);
  cave.Run("R");
  EXPECT_EQ(cave.Picture(), Rows({"  Pr ", "wwwww"}));

  // A pushed rock over a gap starts to fall at once.
  Scenario gap({"Pr ", "ww "}, {.seed = 7});  // seed 7 draws 1 first
  gap.Run("R");
  EXPECT_EQ(gap.Picture(), Rows({" PR", "ww "}));
}

TEST(HeroRules, NoPushUpwardsIntoAFullCellOrOfARockOnTheMove) {
  const struct {
    std::vector<std::string> rows;
    const char* move;
  } cases[] = {
      {{"  ", "r ", "P ", "ww"}, "U"},  // only sideways
      {{"Prr ", "wwww"}, "R"},          // the cell beyond is full
      {{"PR ", "w  "}, "R"},            // falling
      {{" R ", "P  ", "wwr"}, "R"},     // arrived this scan
  };
  for (const auto& c : cases) {
    Scenario cave(c.rows, {.seed = 7});
    const std::string before = cave.Picture();
    cave.Run(c.move);
    EXPECT_EQ(cave.Picture().find('P'), before.find('P')) << before;
  }
}

TEST(HeroRules, DiamondsOpenTheExitAndTheLastNeededIsWorthTheOldValue) {
  Scenario cave({"XPddd"},
                {.diamonds_needed = 2, .diamond_points = 5, .bonus_points = 8});
  cave.Run("L");
  EXPECT_EQ(cave.Picture(), "XPddd");  // closed
  cave.Run("RR");
  EXPECT_EQ(session.diamonds_collected, 2);
  EXPECT_EQ(session.score, 10);
  EXPECT_EQ(session.flash, 1);
  EXPECT_EQ(session.diamond_value, 8);
  EXPECT_EQ(cave.SoundCalls(snd::kStartEnd, SoundAction::kPlay), 1);
  cave.Run("R");
  EXPECT_EQ(session.score, 18);
  EXPECT_EQ(session.flash, 0);
  cave.Run("LLL");
  EXPECT_EQ(session.game_state, kPlaying);
  cave.Run("L");
  EXPECT_EQ(cave.Picture(), "P    ");
  EXPECT_EQ(session.game_state, kExitBonus);
  EXPECT_EQ(cave.SoundCalls(snd::kCountdownLoop, SoundAction::kPlayLoop), 1);
}

TEST(HeroRules, FallingDiamondsAreNotTakenAndSpentOnesAreWorthNothing) {
  Scenario falling({"PD", " w"});
  falling.Run("R");
  EXPECT_EQ(falling.Picture(), Rows({"Pd", " w"}));  // landed after the hero
  Scenario spent({"P*", " w"});
  spent.Run("R");
  EXPECT_EQ(spent.Picture(), Rows({" P", " w"}));
  EXPECT_EQ(session.diamonds_collected, 0);
  EXPECT_EQ(session.score, 0);
}

TEST(HeroRules, TheViewFollowsTheHeroInACaveButNotInAnIntermission) {
  std::vector<std::string> rows(14, std::string(30, ' '));
  rows[2][2] = 'P';  // cell (3, 3)
  for (const int cave_number : {1, 17}) {
    Scenario cave(rows, {.cave_number = cave_number});
    cave.Run("R");
    const bool follows = cave_number == 1;
    EXPECT_EQ(session.target_scroll_x, follows ? (4 - 10) * 16 : 0)
        << cave_number;
    EXPECT_EQ(session.target_scroll_y, follows ? (3 - 7) * 16 : 0)
        << cave_number;
  }
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// At the planes' own edges (a cave of the largest size whose border is not
// block) a neighbour beyond them counts as block, never as room.
TEST(PlanesEdge, BeyondThePlanesIsBlockForRocksAndAmoeba) {
  std::vector<std::string> rows(kMaxHeight, std::string(kMaxWidth, ' '));
  auto put = [&](int x, int y, char c) { rows[y - 1][x - 1] = c; };
  put(64, 10, 'r');  // on a wall at the right edge: only left is free
  put(64, 11, 'w');
  put(1, 20, 'r');  // on a wall at the left edge: rolls right
  put(1, 21, 'w');
  put(30, 48, 'r');  // on the bottom row: nothing below it to leave for
  put(40, 47, 'd');  // on a rock on the bottom row, walled in at its sides
  put(40, 48, 'r');
  put(39, 47, 'w');
  put(41, 47, 'w');
  put(1, 1, 'a');  // an amoeba in the top-left corner, walled in
  put(2, 1, 'w');
  put(1, 2, 'w');
  put(64, 48, 'a');  // and one in the bottom-right corner
  put(63, 48, 'w');
  put(64, 47, 'w');
  testing::Scenario cave(rows);
  cave.Scans(1);
  EXPECT_EQ(grid.Tile(63, 10), tile::kRock);
  EXPECT_EQ(grid.Tile(64, 10), tile::kEmpty);
  EXPECT_EQ(grid.Tile(2, 20), tile::kRock);
  EXPECT_EQ(grid.Tile(1, 20), tile::kEmpty);
  EXPECT_EQ(grid.Tile(30, 48), tile::kRock);
  EXPECT_EQ(grid.State(30, 48), 0);
  EXPECT_EQ(grid.Tile(40, 47), tile::kDiamond);
  EXPECT_EQ(grid.State(40, 47), 0);
  // Both amoebas are shut in, so the amoeba turns into diamonds.
  EXPECT_EQ(grid.Tile(1, 1), tile::kDiamond);
  EXPECT_EQ(grid.Tile(64, 48), tile::kDiamond);
}

}  // namespace
}  // namespace qz
