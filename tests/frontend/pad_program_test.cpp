// A whole game played with a pad alone through the real program on the
// virtual-time host; only the name for the high scores comes from keys.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "frontend/high_scores.hpp"
#include "frontend/menu.hpp"
#include "game/session.hpp"
#include "platform/pad_map.hpp"
#include "platform/timer.hpp"
#include "program_places.hpp"
#include "program_run.hpp"
#include "resources/cave_files.hpp"

namespace qz {
namespace {

using testing::ProgramRun;

using testing::InGame;
using testing::InMenu;
using testing::InState;

// Little time, so a life runs out without anyone giving it up.
Episode ShortEpisode() { return testing::SandEpisode(12); }

struct PadGame : ProgramRun {
  // Pad inputs handed to the host once their condition holds, each a
  // moment after the one before.
  struct PadStep {
    std::function<bool()> ready;
    PadInput input;
  };
  std::deque<PadStep> pad_steps;
  uint32_t next_pad_at = 0;
  std::function<void()> observe;

  void SetUp() override {
    ProgramRun::SetUp();
    watch = [this] {
      if (observe) observe();
      if (pad_steps.empty() || host.Ticks() < next_pad_at) return;
      if (!pad_steps.front().ready()) return;
      host.AddPadInput(host.Ticks(), pad_steps.front().input);
      pad_steps.pop_front();
      next_pad_at = host.Ticks() + 60;
    };
  }
  void PadWhen(std::function<bool()> ready, PadInput input) {
    pad_steps.push_back({std::move(ready), input});
  }
  void Button(std::function<bool()> ready, PadButton b, bool down) {
    PadInput p;
    p.kind = PadInput::Kind::kButton;
    p.button = b;
    p.down = down;
    PadWhen(std::move(ready), p);
  }
  void Tap(std::function<bool()> ready, PadButton b) {
    Button(std::move(ready), b, true);
    Button([] { return true; }, b, false);
  }
  void Stick(std::function<bool()> ready, PadAxis axis, int value) {
    PadInput p;
    p.kind = PadInput::Kind::kAxis;
    p.axis = axis;
    p.value = value;
    PadWhen(std::move(ready), p);
  }
  void Plug() {
    PadInput p;
    p.kind = PadInput::Kind::kConnect;
    PadWhen([] { return true; }, p);
  }
};

TEST_F(PadGame, AWholeGameWithAPadAndTheNameFromTheKeyboard) {
  ASSERT_TRUE(SaveEpisodeFile(folder.File("SHORT.EPI"), ShortEpisode()));
  int lives_seen = 0;
  bool paused = false;
  bool dug_in_place = false;
  bool moved_down = false;
  bool asked = false;
  observe = [&] {
    if (InState(kPaused)) paused = true;
    if (InState(kConfirmEnd)) asked = true;
    if (InGame()) lives_seen = std::max<int>(lives_seen, 4 - session.lives);
    // Space held: the diamond beside the hero goes, the hero stays put.
    if (InGame() && session.score == 7 && grid.Tile(3, 3) == tile::kHero)
      dug_in_place = true;
    if (InGame() && grid.Tile(3, 4) == tile::kHero) moved_down = true;
  };
  Plug();
  // On the title B does nothing: were it Esc, the game would end here.
  Tap(InMenu, PadButton::kB);
  // Y opens the episode browser; the file sorts after the built-in ones.
  Tap(InMenu, PadButton::kY);
  for (int i = 0; i < 12; ++i)
    Tap([] { return menu.screen == menu_screen::kEpisodes; },
        PadButton::kDpadDown);
  Tap([] { return true; }, PadButton::kStart);  // Enter: chosen
  Tap([] { return InMenu() && menu.screen == menu_screen::kMain; },
      PadButton::kStart);  // Space: play
  // Dig with Space held: A down, the stick right, both let go.
  Button([] { return InState(kPlaying); }, PadButton::kA, true);
  Stick([] { return true; }, PadAxis::kLeftX, 32767);
  Stick([] { return session.score == 7; }, PadAxis::kLeftX, 0);
  Button([] { return true; }, PadButton::kA, false);
  // A step down with the D-pad, then pause and go on with Start.
  Button([] { return InState(kPlaying); }, PadButton::kDpadDown, true);
  Button([&] { return moved_down; }, PadButton::kDpadDown, false);
  Tap([] { return InState(kPlaying); }, PadButton::kStart);
  Tap([] { return InState(kPaused); }, PadButton::kStart);
  // B in a cave gives up nothing; the time runs out, and A goes on.
  Tap([] { return InState(kPlaying); }, PadButton::kB);
  Tap([] { return InState(kOutOfTime); }, PadButton::kA);
  // The next life: Back asks, B says no, Back again and A says yes.
  Tap([&] { return InState(kPlaying) && session.lives == 2; },
      PadButton::kBack);
  Tap([] { return InState(kConfirmEnd); }, PadButton::kB);
  Tap([] { return InState(kPlaying); }, PadButton::kBack);
  Tap([] { return InState(kConfirmEnd); }, PadButton::kA);
  // The name from the keyboard, then leave with Esc.
  When([] { return InMenu() && menu.naming; }, 'P', 'P');
  Press('A', 'A');
  Press('D', 'D');
  Press(vk::kReturn, 13);
  When([] { return InMenu() && !menu.naming; }, vk::kEscape);

  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_TRUE(pad_steps.empty());
  EXPECT_TRUE(dug_in_place);
  EXPECT_TRUE(moved_down);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(asked);
  EXPECT_EQ(lives_seen, 2);  // one life lost to the clock, none to B
  EXPECT_EQ(session.score, 7);
  const auto file = folder.Read(kHighScoreFile);
  HighScoreTable saved;
  ASSERT_TRUE(DecodeHighScoreFile(file.data(), file.size(), &saved));
  EXPECT_EQ(saved.Entry(1).Name(), "PAD");
  EXPECT_EQ(saved.Entry(1).score, 7);
}

TEST_F(PadGame, BackWithStartLeavesTheCaveForTheTitle) {
  bool asked = false;
  bool counted = false;
  bool played = false;
  observe = [&] {
    if (InState(kPlaying)) played = true;
    if (InState(kConfirmEnd)) asked = true;
    if (InMenu() && menu.naming) counted = true;
  };
  Plug();
  Tap(InMenu, PadButton::kA);  // A is Space on the title too
  Button([] { return InState(kPlaying); }, PadButton::kBack, true);
  Button([] { return true; }, PadButton::kStart, true);
  Button(InMenu, PadButton::kStart, false);
  Button([] { return true; }, PadButton::kBack, false);
  When([&] { return played && InMenu() && pad_steps.empty(); }, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(pad_steps.empty());
  EXPECT_FALSE(asked);    // F12 at once, no question first
  EXPECT_FALSE(counted);  // and no high score taken
}

}  // namespace
}  // namespace qz
