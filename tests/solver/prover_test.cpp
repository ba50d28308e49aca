// The prover: what it calls not finishable it has shown so, without a
// search; what it calls proven, simulate finishes; and the store it keeps a
// search's games in gives every game back exactly.
#include "solver/prover.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "resources/text_map.hpp"
#include "solver/amoeba.hpp"
#include "solver/analysis.hpp"
#include "solver/state_store.hpp"
#include "temp_folder.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

std::string Map(int time, int needed, const std::vector<std::string>& rows,
                const std::string& more = "") {
  std::string text = "TIME " + std::to_string(time) + "\nREQUIRE " +
                     std::to_string(needed) + "\n" + more + "WIDTH " +
                     std::to_string(rows[0].size()) + "\nHEIGHT " +
                     std::to_string(rows.size()) + "\nMAPSTART\n";
  for (const std::string& row : rows) text += row + "\n";
  return text + "MAPEND\n";
}

CaveRecord Cave(const std::string& map) {
  CaveRecord record;
  EXPECT_EQ(ImportTextMapText(map, &record), "");
  return record;
}

search::Proof ProveAt(const CaveRecord& record, uint32_t seed = 0) {
  search::Proof proof;
  search::ProveOptions options;
  // Give up after a few rounds rather than hang a test that went wrong.
  int asked = 0;
  options.stop = [&asked] { return ++asked > 20000; };
  EXPECT_TRUE(search::Engine::Run(record, 1, seed, [&](search::Engine& e) {
    proof = search::Prove(e, 1, options);
  }));
  return proof;
}

// A room of sand with the hero at the left and the exit at the right.
const std::vector<std::string> kOpenRoom = {
    "WWWWWWWWWWWWWWWWWWWW", "WP.................W", "W..d..d..d.........W",
    "W.................XW", "WWWWWWWWWWWWWWWWWWWW"};

TEST(Prover, TellsWhyACaveCannotBeFinishedWithoutSearching) {
  struct Case {
    const char* what;
    std::string map;
    const char* reason;
  };
  const Case cases[] = {
      {"an exit walled in",
       Map(100, 1,
           {"WWWWWWWWWWWWWWWWWWWW", "WP..d...........www.W",
            "W...............wXw.W", "W...............www.W",
            "WWWWWWWWWWWWWWWWWWWW"}),
       "the exit cannot be reached"},
      {"too few diamonds", Map(100, 5, kOpenRoom),
       "too few diamonds: at most 3 can be had, 5 are needed"},
      {"the exit beyond a wall of steel",
       Map(100, 0,
           {"WWWWWWWWWWWWWWWWWWWW", "WP.........W......XW",
            "W..o......W.......W", "W..........W.......W",
            "WWWWWWWWWWWWWWWWWWWW"}),
       "the exit cannot be reached"},
      {"too little time", Map(1, 0, kOpenRoom), "too little time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const search::Proof proof = ProveAt(Cave(c.map));
    EXPECT_FALSE(proof.proven);
    EXPECT_TRUE(proof.not_finishable);
    EXPECT_EQ(proof.reason.rfind(c.reason, 0), 0u) << proof.reason;
    EXPECT_EQ(proof.nodes, 0u);  // told from the cave, not by searching
  }
}

TEST(Prover, DiamondsThatCanFallIntoReachCountForTheCave) {
  // Amoeba sealed in a pot above slime: it ripens into diamonds that seep
  // into the hero's room, none of them in his reach at the start.
  const CaveRecord record = Cave(Map(
      23, 30,
      {"WWWWWWWWWWWWWWWWWWWW", "WPwwwwwwwwwwwwwww..W", "W.w..a......a...w..W",
       "W.wsssssssssssssw..W", "W..................W", "W................X.W",
       "WWWWWWWWWWWWWWWWWWWW"}));
  ASSERT_TRUE(search::Engine::Run(record, 19, 0, [&](search::Engine& e) {
    const search::Finishable f = search::Analyse(e.root(), 19);
    EXPECT_TRUE(f.can) << f.reason;
  }));
}

// An amoeba pot whose neck a rock above can cork; its door is a diamond in
// the east wall. Corked, the amoeba fills the pot and ripens into the
// diamonds the cave needs; with the door taken early it grows out.
std::vector<std::string> Pot(char neck) {
  return {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
          "WP.....r.........................W",
          "W................................W",
          std::string("W...www") + neck + "wwwwwwwwwwwwwwwwww.......W",
          "W...w....................d.......W",
          "W...w....................w.......W",
          "W...w..a.................w.......W",
          "W...wwwwwwwwwwwwwwwwwwwwww.......W",
          "W...............................XW",
          "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
}

TEST(AmoebaOutlook, FindsTheRockThatCorksAPotAndWhenItRipens) {
  struct Case {
    char neck;
    bool ripens;
    int shut;
    std::vector<search::Cell> corks;
  };
  const Case cases[] = {
      // Open: the cell under the rock is where the hero lets it down.
      {' ', false, 0, {{8, 3}}},
      // Walled: the pot's 60 cells (the amoeba's own among them) ripen.
      {'w', true, 60, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("neck '") + c.neck + "'");
    const CaveRecord record = Cave(Map(90, 40, Pot(c.neck), "AMOEBA 60\n"));
    ASSERT_TRUE(search::Engine::Run(record, 1, 0, [&](search::Engine& e) {
      const search::View& v = search::ViewOf(e.root());
      search::AmoebaOutlook outlook(v, 7.5);
      const search::AmoebaOutlook::Look& look =
          outlook.Of(v, outlook.BarrierKey(v.tiles), 60, 90, true);
      EXPECT_EQ(look.ripens, c.ripens);
      EXPECT_EQ(look.shut, c.shut);
      ASSERT_EQ(look.corks.size(), c.corks.size());
      for (size_t i = 0; i < c.corks.size(); ++i) {
        EXPECT_EQ(look.corks[i].x, c.corks[i].x);
        EXPECT_EQ(look.corks[i].y, c.corks[i].y);
      }
    }));
  }
}

TEST(Prover, CorksAnAmoebaPotAndWaitsForItToRipen) {
  // Forty diamonds and one lying about: the rest are the ripe amoeba, which
  // takes some 280 scans to fill the pot once corked.
  const search::Proof proof =
      ProveAt(Cave(Map(90, 40, Pot(' '), "AMOEBA 60\n")));
  ASSERT_TRUE(proof.proven) << proof.reason;
  EXPECT_GT(proof.longest_still, 100);
  EXPECT_LT(proof.nodes, 100000u);
}

TEST(Prover, AProvenRouteIsOneSimulateFinishesAndOneTheToolReports) {
  testing::TempFolder folder;
  const std::string map = (folder.path / "room.map").string();
  std::ofstream(map) << Map(100, 3, kOpenRoom);
  const std::string out = (folder.path / "routes").string();
  const testing::ToolRun run = testing::RunTool(
      "prove " + map + " --seeds 0,43200000 --seconds 20 --cpu --out " + out);
  EXPECT_EQ(run.status, 0) << run.out;
  // Each route also as a recording, which replay plays to the exit.
  for (const char* rec : {"/A-0.rec", "/A-43200000.rec"}) {
    const testing::ToolRun replay = testing::RunTool("replay " + out + rec);
    EXPECT_NE(replay.out.find("\"completed\": true"), std::string::npos)
        << rec << replay.out.substr(0, 200);
    EXPECT_NE(replay.out.find("\"matches\": true"), std::string::npos);
  }
  size_t lines = 0;
  for (size_t at = 0;
       (at = run.out.find("\"route\": \"", at)) != std::string::npos; ++lines) {
    at += 10;
    const std::string route = run.out.substr(at, run.out.find('"', at) - at);
    ASSERT_FALSE(route.empty());
    const uint32_t seed = lines == 0 ? 0 : 43200000;
    const testing::ToolRun sim =
        testing::RunTool("simulate --map " + map + " --seed " +
                         std::to_string(seed) + " --moves " + route);
    EXPECT_NE(sim.out.find("\"completed\": true"), std::string::npos) << route;
  }
  EXPECT_EQ(lines, 2u);
  EXPECT_NE(run.out.find("\"proven\": true"), std::string::npos);
  EXPECT_NE(run.out.find("\"nodes\": "), std::string::npos);

  // A cave it cannot finish: not proven, the reason given, exit status 1.
  const std::string walled = (folder.path / "walled.map").string();
  std::ofstream(walled) << Map(100, 5, kOpenRoom);
  const testing::ToolRun bad =
      testing::RunTool("prove " + walled + " --seeds 0 --seconds 5");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("\"proven\": false"), std::string::npos);
  EXPECT_NE(bad.out.find("\"finishable\": false"), std::string::npos);
  EXPECT_NE(bad.out.find("too few diamonds"), std::string::npos);
}

TEST(StateStore, GivesBackEveryGameOfALineExactly) {
  const CaveRecord record = Cave(Map(100, 3, kOpenRoom));
  ASSERT_TRUE(search::Engine::Run(record, 1, 0, [&](search::Engine& e) {
    // A line of games down a route, each a child of the one before.
    std::vector<search::Snapshot> games{e.root()};
    for (const char m : std::string("RRRDDLLURRRRRRRRRDDRRRR")) {
      search::Move move;
      ASSERT_TRUE(search::ParseMove(m, &move));
      e.Step(move);
      games.push_back(e.Capture());
    }
    for (const int every : {1, 3, 64}) {
      SCOPED_TRACE(every);
      search::StateStore store(every);
      std::vector<int> ids{store.AddRoot(games[0])};
      for (size_t i = 1; i < games.size(); ++i) {
        search::Snapshot parent;
        store.Load(ids.back(), &parent);
        ids.push_back(store.AddChild(games[i]));
      }
      // Back in another order than they were kept.
      for (size_t k = games.size(); k-- > 0;) {
        search::Snapshot back;
        store.Load(ids[k], &back);
        EXPECT_TRUE(back.game == games[k].game) << k;
        EXPECT_EQ(back.scans, games[k].scans);
      }
    }
  }));
}

TEST(Engine, ASecondRunInTheSameProgramPlaysAsTheFirst) {
  const CaveRecord record = Cave(Map(100, 3, kOpenRoom));
  std::vector<search::Snapshot> ends;
  for (int run = 0; run < 2; ++run)
    ASSERT_TRUE(
        search::Engine::Run(record, 1, 36000000, [&](search::Engine& e) {
          size_t used = 0;
          ends.push_back(search::Replay(e, "RRRDDRRRRRR....RRRRUUU", &used));
          ends.back().game.scans -= e.root().game.scans;  // counts on
        }));
  EXPECT_TRUE(ends[0].game == ends[1].game);
  EXPECT_EQ(ends[0].scans, ends[1].scans);
}

}  // namespace
}  // namespace qz
