// The menu through the whole program on the virtual-time host: from the
// title into games, browsers, the editor and the high-score page, and out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "frontend/high_scores.hpp"
#include "frontend/menu.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "program_places.hpp"
#include "program_run.hpp"
#include "resources/cave_files.hpp"
#include "resources/listings.hpp"
#include "tile_picture.hpp"

namespace qz {
namespace {

using testing::ProgramRun;

constexpr int kMinusKey = 0xBD;

using testing::InGame;
using testing::InMenu;
using testing::InState;
using testing::Playing;
bool OnScreen(int32_t screen) { return InMenu() && menu.screen == screen; }

// Twenty caves of sand where a step to the right picks up a diamond.
Episode DiamondEpisode() { return testing::SandEpisode(100); }

TEST_F(ProgramRun, SpaceUncoversTheFirstCaveAndF12ComesBackToTheTitle) {
  bool uncovered = false;
  int cave = 0;
  bool heroes = false;
  watch = [&] {
    if (InState(kUncovering)) {
      uncovered = true;
      cave = session.cave_number;
    }
    if (InMenu() && menu.screen != menu_screen::kMain) heroes = true;
  };
  When(InMenu, vk::kSpace);
  When(Playing, vk::kF12);
  When(InMenu, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_TRUE(uncovered);
  EXPECT_EQ(cave, 1);
  EXPECT_FALSE(heroes);
  EXPECT_EQ(high_scores.naming_entry, 0);

  // The title as the program left it: the first built-in episode and the
  // built-in tiles chosen, cave A, scores in six digits.
  ASSERT_NE(ShownAt(176, 168), nullptr);
  EXPECT_EQ(ShownAt(176, 168)->text, listings.episodes[1].display_name);
  EXPECT_EQ(ShownAt(176, 168)->rgb, rgb::kYellow);
  EXPECT_EQ(ShownAt(176, 176)->text, "A");
  EXPECT_EQ(ShownAt(176, 184)->text, "DEFAULT ");
  EXPECT_EQ(ShownAt(160, 196)->text, "000000");
  EXPECT_EQ(ShownAt(160, 204)->text, "000000");
  EXPECT_FALSE(host.window_open());
  EXPECT_FALSE(host.periodic_running());
}

TEST_F(ProgramRun, ALostGameTakesTheNameAndTheNextStartReadsItBack) {
  ASSERT_TRUE(SaveEpisodeFile(folder.File("MINE.EPI"), DiamondEpisode()));
  int plays = 0;
  bool was_playing = false;
  bool cursor_seen = false;
  watch = [&] {
    if (Playing() && !was_playing) ++plays;
    was_playing = Playing();
    if (OnScreen(menu_screen::kHeroes) && ShownAt(40, 48) != nullptr &&
        ShownAt(40, 48)->text == "QZ-%" &&
        ShownAt(40, 48)->rgb == rgb::kBrightGreen)
      cursor_seen = true;
  };
  PlayTheLastEpisodeFile();
  When(Playing, vk::kRight, 0, 400);
  When([] { return Playing() && session.score > 0; }, vk::kEscape);
  When([&] { return plays == 2; }, vk::kEscape);
  When([&] { return plays == 3; }, vk::kEscape);
  When([] { return InState(kGameOver); }, vk::kSpace);
  When([] { return OnScreen(menu_screen::kHeroes) && menu.naming; }, 'Q', 'Q');
  Press('Z', 'Z');
  Press(kMinusKey, '-');
  When([&] { return cursor_seen; }, vk::kReturn);
  When([] { return !menu.naming; }, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(Finished());

  const int32_t score = session.score;
  EXPECT_EQ(score, 7);  // one diamond of the file episode
  const auto file = folder.Read(kHighScoreFile);
  HighScoreTable saved;
  ASSERT_TRUE(DecodeHighScoreFile(file.data(), file.size(), &saved));
  EXPECT_EQ(saved.Entry(1).Name(), "QZ-");
  EXPECT_EQ(saved.Entry(1).score, score);
  EXPECT_EQ(saved.Entry(2).Name(), "QUARVEL");

  // The next start finds the table in the folder.
  high_scores = HighScores{};
  When(InMenu, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(high_scores.table.Entry(1).Name(), "QZ-");
  EXPECT_EQ(ShownAt(160, 204)->text, "000007");
}

TEST_F(ProgramRun, LeftAndRightChooseTheStartCaveOfOneGame) {
  int started_at = 0;
  watch = [&] {
    if (InGame() && started_at == 0) started_at = session.cave_number;
  };
  for (int key : {vk::kRight, vk::kRight, vk::kRight, vk::kRight, vk::kLeft})
    When(InMenu, key);
  When([this] { return ShownAt(176, 176) != nullptr; }, vk::kSpace);
  When(Playing, vk::kF12);
  When(InMenu, vk::kEscape);
  // Right on M and Left on A do nothing; after the game A again.
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(started_at, 9);
  EXPECT_EQ(menu.start_cave, 1);
  EXPECT_EQ(ShownAt(176, 176)->text, "A");
}

TEST_F(ProgramRun, TheTilesetBrowserChoosesAFolder) {
  testing::PutFile(folder.path / "rocks", "04-rock.tga",
                   testing::TilePictureBytes());
  std::filesystem::create_directory(folder.path / "Recordings");
  When(InMenu, 0x75);  // F6
  Press(vk::kDown);
  Press(vk::kReturn);
  When([] { return OnScreen(menu_screen::kMain); }, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(listings.tilesets.count(), 2);
  EXPECT_EQ(listings.selected_tileset, 2);
  EXPECT_EQ(ShownAt(176, 184)->text, "ROCKS   ");
  EXPECT_EQ(ShownAt(176, 184)->rgb, rgb::kGreen);
}

TEST_F(ProgramRun, WithNoKeyTheTitleShowsTheHeroesAndTheCreditsInTurn) {
  std::vector<std::pair<int32_t, uint32_t>> shown;  // screen, since when
  watch = [&] {
    if (!InMenu()) return;
    if (shown.empty() || shown.back().first != menu.screen)
      shown.push_back({menu.screen, host.Ticks()});
  };
  // Esc on the credits page leaves: it makes the title current first.
  When([] { return OnScreen(menu_screen::kCredits); }, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(shown.size(), 4u);
  const int32_t order[] = {menu_screen::kMain, menu_screen::kHeroes,
                           menu_screen::kMain, menu_screen::kCredits};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i].first, order[i]);
    // 320 firings of the 32-tick title timer each.
    if (i > 0) {
      EXPECT_NEAR(shown[i].second - shown[i - 1].second, 10240, 40);
    }
  }
}

TEST_F(ProgramRun, TheThemeStopsForTheEditorAndPicksUpWithoutARewind) {
  host.SetRecordSound(true);
  int visits = 0;
  bool was_in_menu = false;
  watch = [&] {
    if (InMenu() && !was_in_menu) ++visits;
    was_in_menu = InMenu();
  };
  auto in_editor = [] {
    const SoftTimer& s = SoftTimerSlot(1);
    return s.in_use != 0 && s.handler != &TitleTimer && !InGame();
  };
  When(InMenu, vk::kF12);
  // Esc leaves the editor, then the menu.
  When([&] { return in_editor() || (InMenu() && visits == 2); }, vk::kEscape);
  When([&] { return InMenu() && visits == 2; }, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(visits, 2);
  std::vector<SoundAction> theme;
  for (const SoundCall& c : host.sound_log())
    if (c.sound == snd::kTheme && c.copy == 1) theme.push_back(c.action);
  // The last stop is the shut-down's.
  const std::vector<SoundAction> expected = {
      SoundAction::kPlayLoop, SoundAction::kStop, SoundAction::kPlayLoop,
      SoundAction::kStop, SoundAction::kStop};
  EXPECT_EQ(theme, expected);
}

// A game that counts but brings no place in the table still shows the
// heroes: the key that ended it (Y after F11, Space on GAME OVER) has its
// typed character on the way, which must not throw the page away.
TEST_F(ProgramRun, TheKeyThatEndsAGameLeavesTheHeroesPageShowing) {
  for (const bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "F11 then Y" : "Space on GAME OVER");
    int plays = 0;
    bool was_playing = false;
    uint32_t back_at = 0;  // in the menu after the game
    bool stayed = false;
    bool left = false;
    watch = [&] {
      if (Playing() && !was_playing) ++plays;
      was_playing = Playing();
      if (plays == 0 || !InMenu() || stayed) return;
      if (back_at == 0) back_at = host.Ticks();
      if (!OnScreen(menu_screen::kHeroes)) left = true;
      if (host.Ticks() >= back_at + 500) stayed = !left;
    };
    When(InMenu, vk::kSpace);
    if (give_up) {
      When(Playing, vk::kF11);
      When([] { return InState(kConfirmEnd); }, 'Y', 'y');
    } else {
      When([&] { return Playing() && plays == 1; }, vk::kEscape);
      When([&] { return Playing() && plays == 2; }, vk::kEscape);
      When([&] { return Playing() && plays == 3; }, vk::kEscape);
      When([] { return InState(kGameOver); }, vk::kSpace, ' ');
    }
    // The page goes with the first key, which then acts on the title.
    When([&] { return stayed || left; }, vk::kEscape);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(left);
    EXPECT_EQ(session.score, 0);
  }
}

}  // namespace
}  // namespace qz
