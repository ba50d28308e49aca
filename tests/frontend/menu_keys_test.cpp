// The menu's key table and title handlers on lists made by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/menu.hpp"
#include "platform/files.hpp"
#include "platform/window.hpp"
#include "resources/listings.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

constexpr int32_t kF5 = 0x74;

// Built-in episodes come first, flagged 1 and named with a "*", then the files, flagged 0. Entries
// count from 1, so MakeList(10, 3) has built-ins at 1 to 10 and files at 11 to 13. Display names
// come out eight characters long: BUILTIN0 for the tenth built-in, FILE1001 for the first file.
FileList MakeList(int internal, int files) {
  FileList list{128, {}};
  for (int i = 1; i <= internal; ++i)
    list.entries.push_back(
        {std::string("BUILTIN").append(std::to_string(i % 10)),
         std::string("*B").append(std::to_string(i)) + ".EPI", 1});
  for (int i = 1; i <= files; ++i)
    list.entries.push_back(
        {std::string("FILE").append(std::to_string(1000 + i)),
         std::string("F").append(std::to_string(i)), 0});
  return list;
}

// Works on the global menu and listings. The episode list and choice are saved as the fixture is
// constructed, before SetUp replaces them, and TearDown puts them back. SetUp leaves the cursor,
// top row and help page alone, so a test that depends on them sets them or opens the page first.
struct MenuKeys : ::testing::Test {
  FileList saved_episodes = listings.episodes;
  int saved_selected = listings.selected_episode;
  void SetUp() override {
    menu.screen = menu_screen::kMain;
    menu.request = MenuRequest::kNone;
    menu.start_cave = 1;
    menu.idle_count = 0;
    menu.naming = false;
    listings.episodes = MakeList(10, 3);
    listings.selected_episode = 1;
  }
  void TearDown() override {
    listings.episodes = saved_episodes;
    listings.selected_episode = saved_selected;
  }
  void Keys(std::initializer_list<int32_t> keys) {
    for (int32_t k : keys) HandleMenuKey(k);
  }
  void Repeat(int32_t key, int times) {
    for (int i = 0; i < times; ++i) HandleMenuKey(key);
  }
};

TEST_F(MenuKeys, TheHelpPageTurnsToThePadsKeysAndBack) {
  Keys({vk::kF1});
  EXPECT_EQ(menu.screen, menu_screen::kHelp);
  EXPECT_EQ(menu.help_page, 1);
  // The second Right finds no further page and stays on 2.
  Keys({vk::kRight, vk::kRight});
  EXPECT_EQ(menu.help_page, 2);
  EXPECT_EQ(menu.start_cave, 1);  // the title's choice stays as it was
  Keys({vk::kLeft});
  EXPECT_EQ(menu.help_page, 1);
  Keys({vk::kRight, vk::kEscape, vk::kF1});  // opened again: the first side
  EXPECT_EQ(menu.screen, menu_screen::kHelp);
  EXPECT_EQ(menu.help_page, 1);
}

TEST_F(MenuKeys, LeftAndRightStepTheStartCaveByFourWithinAToM) {
  struct Case {
    std::initializer_list<int32_t> keys;
    int32_t start_cave;
  };
  const Case cases[] = {
      {{vk::kLeft}, 1},
      {{vk::kRight}, 5},
      {{vk::kRight, vk::kRight, vk::kRight}, 13},
      {{vk::kRight, vk::kRight, vk::kRight, vk::kRight}, 13},
      {{vk::kRight, vk::kRight, vk::kLeft}, 5},
  };
  for (const Case& c : cases) {
    // Caves go 1, 5, 9, 13: a fourth Right stays on 13, which is M, and Left on 1 stays on A.
    menu.start_cave = 1;
    Keys(c.keys);
    EXPECT_EQ(menu.start_cave, c.start_cave);
  }
  // Only on the title itself.
  menu.screen = menu_screen::kHelp;
  Keys({vk::kRight});
  // Still the 5 of the last case, since Right on the help page turns the page instead.
  EXPECT_EQ(menu.start_cave, 5);
}

TEST_F(MenuKeys, UpAndDownStepThroughTheBuiltInEpisodesOnly) {
  // Nine steps reach entry 10; the other three do nothing, because entry 11 is a file.
  Repeat(vk::kDown, 12);
  EXPECT_EQ(listings.selected_episode, 10);  // the last built-in one
  Repeat(vk::kUp, 3);
  EXPECT_EQ(listings.selected_episode, 7);
  Repeat(vk::kUp, 9);
  EXPECT_EQ(listings.selected_episode, 1);
  // The help page takes them too.
  menu.screen = menu_screen::kHelp;
  Keys({vk::kDown});
  EXPECT_EQ(listings.selected_episode, 2);
  // From an episode chosen from a file, Up goes back to the first.
  menu.screen = menu_screen::kMain;
  listings.selected_episode = 12;
  Keys({vk::kUp});
  EXPECT_EQ(listings.selected_episode, 1);
  listings.selected_episode = 12;
  Keys({vk::kDown});
  EXPECT_EQ(listings.selected_episode, 12);
}

TEST_F(MenuKeys, ABrowserOfFortyKeepsTheCursorInItsSeventeenRows) {
  listings.episodes = MakeList(10, 30);
  menu.screen = menu_screen::kEpisodes;
  menu.cursor = menu.top = 1;
  Repeat(vk::kDown, 16);
  EXPECT_EQ(menu.cursor, 17);
  EXPECT_EQ(menu.top, 1);
  // 23 steps take the cursor from 17 to 40 and the rest are dropped. With seventeen rows the top
  // is then 40 - 16 = 24.
  Repeat(vk::kDown, 30);
  EXPECT_EQ(menu.cursor, 40);
  EXPECT_EQ(menu.top, 24);  // the cursor on the seventeenth row
  // The cursor climbs from the last row to the first, and the list does not scroll until it would
  // leave the window.
  Repeat(vk::kUp, 16);
  EXPECT_EQ(menu.cursor, 24);
  EXPECT_EQ(menu.top, 24);
  Keys({vk::kUp});
  EXPECT_EQ(menu.cursor, 23);
  EXPECT_EQ(menu.top, 23);  // now on the first
  Repeat(vk::kUp, 40);
  EXPECT_EQ(menu.cursor, 1);
  EXPECT_EQ(menu.top, 1);
}

TEST_F(MenuKeys, EnterChoosesFromTheBrowserAndEscDropsTheChoice) {
  menu.screen = menu_screen::kEpisodes;
  menu.cursor = 12;
  Keys({vk::kEscape});
  EXPECT_EQ(menu.screen, menu_screen::kMain);
  EXPECT_EQ(listings.selected_episode, 1);
  menu.screen = menu_screen::kEpisodes;
  // The cursor is still on 12, as Esc dropped the choice but did not move it.
  Keys({vk::kReturn});
  EXPECT_EQ(menu.screen, menu_screen::kMain);
  EXPECT_EQ(listings.selected_episode, 12);
}

TEST_F(MenuKeys, TheTitleKeysActOnTheTitleOnly) {
  struct Case {
    int32_t screen;
    int32_t key;
    int32_t screen_after;
    MenuRequest request;
  };
  using namespace menu_screen;
  const Case cases[] = {
      {kMain, vk::kEscape, kMain, MenuRequest::kLeave},
      {kMain, vk::kSpace, kMain, MenuRequest::kPlay},
      {kMain, vk::kF12, kMain, MenuRequest::kEditor},
      {kMain, vk::kF1, kHelp, MenuRequest::kNone},
      {kHelp, vk::kEscape, kMain, MenuRequest::kNone},
      {kHelp, vk::kSpace, kHelp, MenuRequest::kNone},
      {kHelp, vk::kF12, kHelp, MenuRequest::kNone},
      {kTilesets, vk::kEscape, kMain, MenuRequest::kNone},
      {kEpisodes, vk::kF1, kEpisodes, MenuRequest::kNone},
      {kEpisodes, kF5, kEpisodes, MenuRequest::kNone},
  };
  for (const Case& c : cases) {
    menu.screen = c.screen;
    // Cleared for each case, or the request of an earlier row would show up in one that expects
    // none.
    menu.request = MenuRequest::kNone;
    HandleMenuKey(c.key);
    EXPECT_EQ(menu.screen, c.screen_after) << c.screen << " key " << c.key;
    EXPECT_EQ(menu.request, c.request) << c.screen << " key " << c.key;
  }
}

TEST_F(MenuKeys, ARebuiltListKeepsTheChosenFileWhereverItMoved) {
  testing::TempFolder folder;
  SetProgramDirectory(folder.Dir());
  folder.Write("MINE.EPI", {});
  BuildEpisodeLists();
  // MINE.EPI is the one file in the folder, so the other entries are the built-ins and it comes
  // right after them.
  const int builtin = listings.episodes.count() - 1;
  listings.selected_episode = builtin + 1;
  // A file that sorts first arrives before the browser opens again.
  folder.Write("AAA.EPI", {});
  // F5 rebuilds the list and opens the browser; Esc closes it without choosing, so a change of the
  // selected number comes from the rebuild.
  Keys({kF5, vk::kEscape});
  EXPECT_EQ(listings.episodes[listings.selected_episode].file_name, "MINE.EPI");
  EXPECT_EQ(listings.selected_episode, builtin + 2);
  // When the chosen file has gone, the first episode is chosen.
  std::filesystem::remove(folder.path / "MINE.EPI");
  // AAA.EPI is still listed, yet the choice falls back to entry 1 and not to a neighbouring file.
  Keys({kF5, vk::kEscape});
  EXPECT_EQ(listings.selected_episode, 1);
}

// Calls the timer handler directly, so hundreds of firings need no clock.
struct TitleTimers : MenuKeys {
  void Fire(int times) {
    for (int i = 0; i < times; ++i) TitleTimer();
  }
};

TEST_F(TitleTimers, TheIdleRoundPassesOverTheHelpPageAndTheEpisodeBrowser) {
  struct Case {
    int32_t screen;
    bool naming;
    int32_t after_320;
  };
  using namespace menu_screen;
  const Case cases[] = {
      {kMain, false, kHeroes},  {kTilesets, false, kHeroes},
      {kHelp, false, kHelp},    {kEpisodes, false, kEpisodes},
      {kHeroes, true, kHeroes}, {kCredits, false, kHeroes},
  };
  for (const Case& c : cases) {
    menu.screen = c.screen;
    menu.naming = c.naming;
    menu.idle_count = 0;
    // The idle count decides the page, not the page shown before: the credits also give way to the
    // heroes at 320.
    Fire(320);
    EXPECT_EQ(menu.screen, c.after_320) << c.screen;
  }
  menu.naming = false;
  menu.screen = kMain;
  menu.idle_count = 0;
  // Four stretches of 320 make a full round: heroes, title, credits, title, with the count back at
  // 0.
  Fire(1280);
  EXPECT_EQ(menu.screen, kMain);
  EXPECT_EQ(menu.idle_count, 0);
}

TEST_F(TitleTimers, TheAnimationStaysInItsRanges) {
  menu.szem_step = 1;
  menu.backdrop_scroll = 1;
  Fire(1);
  EXPECT_EQ(menu.backdrop_scroll, 8);
  for (int i = 0; i < 5000; ++i) {
    const int32_t scroll = menu.backdrop_scroll;
    Fire(1);
    // The scroll runs from 8 down to 1 and wraps, so 5000 firings pass the wrap hundreds of times.
    EXPECT_EQ(menu.backdrop_scroll, scroll == 1 ? 8 : scroll - 1);
    EXPECT_GE(menu.szem_step, 0);
    EXPECT_LE(menu.szem_step, 3);
    EXPECT_GE(menu.csill_spot, 0);
    EXPECT_LE(menu.csill_spot, 11);
    // The value 1 comes from BlinkTimer, which is not fired here.
    EXPECT_TRUE(menu.cipo_phase == -1 || menu.cipo_phase == 0);
  }
}

TEST_F(TitleTimers, TheBlinkTogglesOnlyWhileTheOverlayIsOn) {
  // -1 means the overlay is off, and the blink must not switch it on; from 0 it swaps between 0
  // and 1.
  menu.cipo_phase = -1;
  BlinkTimer();
  EXPECT_EQ(menu.cipo_phase, -1);
  menu.cipo_phase = 0;
  BlinkTimer();
  EXPECT_EQ(menu.cipo_phase, 1);
  BlinkTimer();
  EXPECT_EQ(menu.cipo_phase, 0);
}

}  // namespace
}  // namespace qz
