// Proving the working cave from the editor through the whole program: the
// companion tool proves it in a process of its own while the editor goes on
// drawing a frame every pass; Esc stops a proof; the route found replays to
// the exit; a save keeps it where the main screen's F9 finds it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "editor/prover.hpp"
#include "editor_run.hpp"
#include "game/recorder.hpp"
#include "resources/recording_files.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

using testing::Editing;
using testing::EditorRun;

constexpr int kF9 = 0x78;
constexpr int kF10 = 0x79;

struct ProverRun : EditorRun {
  uint64_t passes = 0, presents_lost = 0;
  uint64_t last_presents = 0;
  bool watching = false;
  bool reached_exit = false;

  void SetUp() override {
    EditorRun::SetUp();
    if (!std::filesystem::exists(testing::ToolPath()))
      GTEST_SKIP() << "no " << testing::ToolPath();
    // The game finds the tool beside itself.
    host.SetExecutablePath(
        (std::filesystem::path(testing::ToolPath()).parent_path() /
         "quarvel-zint")
            .string());
    SetProofSeconds(20);
    watch = [this] {
      if (ProofRunning()) {
        // Every pass of the editor's loop shows a frame, proof or not.
        ++passes;
        if (host.frames_presented() == last_presents) ++presents_lost;
        // The proof runs on the real clock; the editor's loop on the
        // virtual one would otherwise be minutes ahead of it.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      last_presents = host.frames_presented();
      if (PlaybackActive()) {
        watching = true;
        reached_exit = reached_exit || session.game_state == kExitBonus ||
                       session.game_state == kExitDone;
      }
    };
  }
};

TEST_F(ProverRun, ProvesTheCaveWhileDrawingThenReplaysTheRouteAndSaveKeepsIt) {
  EnterEditor();
  Press(kF10);
  When([] { return !ProofRunning(); },
       [this] {
         EXPECT_EQ(TextAt(0, 24), "proven_9/9");
         EXPECT_EQ(TextAt(0, 32).rfind("slack_", 0), 0u);
         EXPECT_EQ(TextAt(0, 40).rfind("idle_", 0), 0u);
         EXPECT_GT(passes, 10u);
         EXPECT_EQ(presents_lost, 0u);
       });
  Press(kF9);
  When(Editing, [this] {
    EXPECT_TRUE(watching);
    EXPECT_TRUE(reached_exit);
  });
  // Saved as an episode, the route goes to Recordings as the cave's best.
  Press(testing::kF4);
  Press(testing::kF3);
  Type("PROVED");
  Press(vk::kReturn);
  Then(
      [] {
        Recording best;
        EXPECT_TRUE(LoadBestRun(episode.Cave(1), &best));
      },
      20);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

// The cave's sand inside a border of blocks.
void SandInBlocks(CaveRecord& r) {
  for (int x = 1; x <= r.width; ++x)
    for (int y = 1; y <= r.height; ++y)
      r.map[CellIndex(x, y)] = x == 1 || y == 1 || x == r.width || y == r.height
                                   ? tile::kBlock
                                   : tile::kSand;
}

// The left column's lines end where the right column's keys begin, at 160:
// the big font advances 16 for codes up to 94 and 8 beyond.
int PanelWidth(const std::string& text) {
  int w = 0;
  for (const char c : text) w += static_cast<uint8_t>(c) <= 94 ? 16 : 8;
  return w;
}

TEST_F(ProverRun, ResultLinesOfARoomyCaveStayClearOfTheKeys) {
  EnterEditor();
  Then([] {
    // A diamond and the exit beside the hero and all the time there is: a
    // slack in the hundreds.
    CaveRecord& r = episode.Cave(1);
    SandInBlocks(r);
    r.map[CellIndex(3, 3)] = tile::kHero;
    r.map[CellIndex(4, 3)] = tile::kDiamond;
    r.map[CellIndex(5, 3)] = tile::kExit;
    r.diamonds_needed = 1;
    r.time = 999;
    LoadWorkingCave(1);
  });
  Press(kF10);
  When([] { return !ProofRunning(); },
       [this] {
         EXPECT_EQ(TextAt(0, 24), "proven_9/9");
         const std::string slack = TextAt(0, 32);
         EXPECT_EQ(slack.rfind("slack_", 0), 0u) << slack;
         for (const int y : {24, 32, 40})
           EXPECT_LE(PanelWidth(TextAt(0, y)), 160) << TextAt(0, y);
       });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

TEST_F(ProverRun, EscStopsAProofAndLeavesTheEditorOpen) {
  EnterEditor();
  Then([] {
    // A diamond shut in a room of walls: the enemy outside means walls may
    // yet fall, so only a search could tell, and it goes on and on.
    CaveRecord& r = episode.Cave(1);
    SandInBlocks(r);
    r.map[CellIndex(3, 3)] = tile::kHero;
    r.map[CellIndex(30, 10)] = tile::kExit;
    r.map[CellIndex(20, 15)] = tile::kSquare;
    for (int x = 9; x <= 11; ++x)
      for (int y = 9; y <= 11; ++y) r.map[CellIndex(x, y)] = tile::kWall;
    r.map[CellIndex(10, 10)] = tile::kDiamond;
    r.diamonds_needed = 1;
    LoadWorkingCave(1);
  });
  Press(kF10);
  When([this] { return passes > 50; },
       [this] { EXPECT_EQ(TextAt(0, 24), "proving_A_0/9"); });
  Press(vk::kEscape);
  Then(
      [this] {
        EXPECT_FALSE(ProofRunning());
        EXPECT_TRUE(Editing());
        EXPECT_EQ(TextAt(0, 24), "proof_stopped");
      },
      20);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

}  // namespace
}  // namespace qz
