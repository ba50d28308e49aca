// The whole-cave view and practice snapshots in the editor's test play,
// from the keyboard and from a pad's buttons alike.
#include <gtest/gtest.h>

#include "editor_run.hpp"
#include "game/overview.hpp"
#include "game/practice.hpp"
#include "platform/pad_map.hpp"

namespace qz {
namespace {

using testing::EditorRun;
using testing::kF8;
using testing::On;

bool TestPlaying() {
  return On(EditorScreen::kTestPlay) && session.game_state == kPlaying;
}

TEST_F(EditorRun, TestPlayShowsTheWholeCaveAndPractisesFromASnapshot) {
  auto pad = [this](PadButton button) {
    Then([this, button] {
      PadInput p;
      p.kind = PadInput::Kind::kButton;
      p.button = button;
      p.down = true;
      host.AddPadInput(host.Ticks(), p);
      p.down = false;
      host.AddPadInput(host.Ticks() + 40, p);
    });
    Then([] {}, 100);
  };
  Then([this] {
    PadInput p;
    p.kind = PadInput::Kind::kConnect;
    host.AddPadInput(host.Ticks(), p);
  });
  EnterEditor();
  Press(kF8);
  int32_t time_kept = 0;
  for (const bool from_pad : {false, true}) {
    // The view, and back.
    When(TestPlaying, [] {});
    if (from_pad)
      pad(PadButton::kX);
    else
      Press(kWholeCaveKey);
    Then([] { EXPECT_TRUE(OverviewShowing()); });
    if (from_pad)
      pad(PadButton::kX);
    else
      Press(vk::kEscape);
    Then([] { EXPECT_FALSE(OverviewShowing()); });
    // A snapshot, two seconds of the cave, and back to it.
    if (from_pad)
      pad(PadButton::kY);
    else
      Press(kSnapshotKey);
    Then(
        [&] {
          EXPECT_TRUE(HasSnapshot());
          time_kept = session.time_left;
        },
        2500);
    Then([&] { EXPECT_LT(session.time_left, time_kept); });
    if (from_pad)
      pad(PadButton::kB);
    else
      Press(kBackToSnapshotKey);
    Then([&] {
      EXPECT_EQ(session.time_left, time_kept);
      EXPECT_TRUE(PracticeGame());
    });
  }
  Press(vk::kF12);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

}  // namespace
}  // namespace qz
