// Squares, butterflies and explosions, as pictures (legend in scenario.hpp).
#include <gtest/gtest.h>

#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "scenario.hpp"

namespace qz {
namespace {

using testing::Rows;
using testing::Scenario;

TEST(EnemyRules, BoxedInEnemiesTurnOnTheSpot) {
  const struct {
    char enemy;
    const char* headings;  // after scans 1..4
  } cases[] = {{'o', "OqQo"}, {'b', "CcBb"}};
  for (const auto& c : cases) {
    Scenario cave({"www", std::string{'w', c.enemy, 'w'}, "www"});
    for (int i = 0; i < 4; ++i) {
      cave.Scans(1);
      EXPECT_EQ(cave.Picture()[5], c.headings[i])
          << c.enemy << " scan " << i + 1;
    }
  }
}

TEST(EnemyRules, SquaresKeepTheWallOnTheLeftButterfliesOnTheRight) {
  const std::vector<std::string> ring = {"wwwww", "w   w", "w w w", "w   w",
                                         "wwwww"};
  auto with = [&](char enemy) {
    auto rows = ring;
    rows[1][1] = enemy;
    return rows;
  };
  Scenario square(with('O'));
  square.Scans(3);  // along the top, then a scan to turn at the corner
  EXPECT_EQ(square.Picture(),
            Rows({"wwwww", "w  qw", "w w w", "w   w", "wwwww"}));
  square.Scans(3);
  EXPECT_EQ(square.Picture(),
            Rows({"wwwww", "w   w", "w w w", "w  Qw", "wwwww"}));
  square.Scans(6);  // once round the ring
  EXPECT_EQ(square.Picture(),
            Rows({"wwwww", "wO  w", "w w w", "w   w", "wwwww"}));

  Scenario butterfly(with('B'));
  butterfly.Scans(3);  // straight down the left side the other way round
  EXPECT_EQ(butterfly.Picture(),
            Rows({"wwwww", "w   w", "w w w", "wB  w", "wwwww"}));
  butterfly.Scans(3);
  EXPECT_EQ(butterfly.Picture(),
            Rows({"wwwww", "w   w", "w w w", "w  bw", "wwwww"}));
}

TEST(EnemyRules, TheHeroBesideAnEnemyBlowsItUpWhereItStarted) {
  // The square steps up, away from the hero, yet explodes around its old
  // cell: the bottom row goes too.
  Scenario moving({"    ", "Po  ", "    ", "    "});
  moving.Scans(1);
  EXPECT_EQ(moving.Picture(), Rows({"111 ", "111 ", "111 ", "    "}));
  // The hero had been counted before the square got to it.
  EXPECT_EQ(session.game_state, kPlaying);
  moving.Scans(1);
  EXPECT_EQ(session.game_state, kDead);

  Scenario diagonal({"Pw ", "wow", " w "});
  diagonal.Scans(1);
  EXPECT_EQ(diagonal.Picture(), Rows({"Pw ", "wOw", " w "}));

  Scenario boxed({"www", "wbP", "www"});
  boxed.Scans(1);
  EXPECT_EQ(boxed.Picture(), Rows({"hhh", "hhh", "hhh"}));
}

TEST(EnemyRules, AmoebaBesideAnEnemyBlowsItUpAndTheExplosionEatsAmoeba) {
  Scenario some({"a    ", "ab   ", "     ", "    a"});
  EXPECT_EQ(session.amoeba_count, 3);
  some.Scans(1);
  EXPECT_EQ(some.Picture(), Rows({"hhh  ", "hhh  ", "hhh  ", "    a"}));
  EXPECT_EQ(session.amoeba_count, 1);
  EXPECT_EQ(some.SoundCalls(snd::kWater, SoundAction::kStop), 0);

  Scenario all({"a  ", "ab ", "   "});
  all.Scans(1);
  EXPECT_EQ(session.amoeba_count, 0);
  EXPECT_EQ(all.SoundCalls(snd::kWater, SoundAction::kStop), 1);
}

TEST(EnemyRules, ExplosionsSpareBlocksAndTheBorder) {
  Scenario cave({" WP", " Ro", "  P"});
  cave.Scans(1);  // the square at the right edge meets the heroes
  EXPECT_EQ(cave.Picture(), Rows({" W1", " 11", " 11"}));
  for (int y = 1; y <= 3; ++y) EXPECT_EQ(grid.Tile(4, y), tile::kBlock);
  EXPECT_EQ(grid.Tile(3, 4), tile::kBlock);
}

TEST(EnemyRules, StartHeadingsFollowTheFirstNeighbourThatIsNotEmpty) {
  // Neighbour offsets in the order the game looks at them, and the heading
  // the first non-empty one gives.
  const struct {
    TileCode enemy;
    int dx, dy;
    Direction heading;
  } cases[] = {
      {tile::kSquare, 0, -1, kRight},    {tile::kSquare, -1, 0, kUp},
      {tile::kSquare, 0, 1, kLeft},      {tile::kSquare, 1, 0, kDown},
      {tile::kSquare, 1, -1, kRight},    {tile::kSquare, -1, -1, kUp},
      {tile::kSquare, -1, 1, kLeft},     {tile::kSquare, 1, 1, kDown},
      {tile::kButterfly, 0, 1, kRight},  {tile::kButterfly, 1, 0, kUp},
      {tile::kButterfly, 0, -1, kLeft},  {tile::kButterfly, -1, 0, kDown},
      {tile::kButterfly, 1, 1, kRight},  {tile::kButterfly, 1, -1, kUp},
      {tile::kButterfly, -1, -1, kLeft}, {tile::kButterfly, -1, 1, kDown},
  };
  for (const auto& c : cases) {
    Scenario cave({"     ", "     ", "     ", "     ", "     "});
    grid.Tile(3, 3) = c.enemy;
    grid.Tile(3 + c.dx, 3 + c.dy) = tile::kSand;
    SetEnemyStartDirection(3, 3);
    EXPECT_EQ(grid.State(3, 3), c.heading)
        << int{c.enemy} << " " << c.dx << "," << c.dy;
  }
  // Earlier neighbours win; nothing at all gives the default.
  Scenario both({"   ", ".  ", "  ."});
  grid.Tile(2, 2) = tile::kSquare;
  SetEnemyStartDirection(2, 2);
  EXPECT_EQ(grid.State(2, 2), kUp);  // left comes before below right
  Scenario none({"   ", "   ", "   "});
  grid.Tile(2, 2) = tile::kSquare;
  SetEnemyStartDirection(2, 2);
  EXPECT_EQ(grid.State(2, 2), kLeft);
  grid.Tile(2, 2) = tile::kButterfly;
  SetEnemyStartDirection(2, 2);
  EXPECT_EQ(grid.State(2, 2), kRight);
  // Outside the cave is block, so a corner always has a neighbour.
  grid.Tile(1, 1) = tile::kSquare;
  SetEnemyStartDirection(1, 1);
  EXPECT_EQ(grid.State(1, 1), kRight);
}

}  // namespace
}  // namespace qz
