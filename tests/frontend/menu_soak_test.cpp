// The menu with both threads: the whole program on real time with the
// real timer thread, the title handlers running while random keys go
// through the pages, browsers, games and name entry. Disabled in the
// ordinary run; tests/soak/run_tsan.sh runs it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "frontend/menu.hpp"
#include "game/session.hpp"
#include "platform/files.hpp"
#include "platform/headless_host.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "program.hpp"
#include "program_places.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

uint32_t SoakMillis() {
  const char* s = std::getenv("QZ_SOAK_SECONDS");
  const int seconds = s != nullptr ? std::atoi(s) : 20;
  return static_cast<uint32_t>(seconds > 0 ? seconds : 20) * 1000u;
}

using testing::InGame;
using testing::InMenu;

TEST(ThreadSoak, DISABLED_MenuOnRealTime) {
  testing::TempFolder folder;
  folder.Write("MINE.EPI", {});
  SetProgramDirectory(folder.Dir());
  HeadlessHost host(HeadlessHost::Clock::kReal);
  host.SetRecordSound(false);

  const uint32_t end_at = SoakMillis();
  std::mt19937 random(4321);
  const int menu_keys[] = {vk::kUp,     vk::kDown, vk::kLeft, vk::kRight,
                           vk::kReturn, 0x74,      0x75,      vk::kF1,
                           'Q',         vk::kBack};
  const int game_keys[] = {vk::kUp,    vk::kDown,  vk::kLeft,
                           vk::kRight, vk::kSpace, vk::kF12};
  uint32_t next_key = 0;
  std::set<int32_t> screens_seen;
  int games = 0;
  bool was_in_game = false;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    if (InGame() && !was_in_game) ++games;
    was_in_game = InGame();
    if (InMenu()) screens_seen.insert(menu.screen);
    if (now < next_key || KeyAvailable()) return;
    next_key = now + 5 + random() % 120;
    const uint32_t hold = 10 + random() % 300;
    if (InGame()) {
      // Leaving with F12 now and then keeps the menu the busy side.
      const int pick = static_cast<int>(random() % 8);
      host.AddKeyPress(
          now, now >= end_at || pick == 0 ? vk::kF12 : game_keys[pick % 5], 0,
          hold);
      return;
    }
    if (!InMenu()) {  // anything else the menu starts is left with Esc
      host.AddKeyPress(now, vk::kEscape);
      return;
    }
    if (now >= end_at) {
      host.AddKeyPress(now, menu.naming ? vk::kReturn : vk::kEscape);
      return;
    }
    // Only these two pages need Esc to be left, and the idle round never
    // takes them away, so Esc here cannot end the run early.
    const int32_t screen = menu.screen;
    if ((screen == menu_screen::kHelp || screen == menu_screen::kEpisodes) &&
        random() % 4 == 0) {
      host.AddKeyPress(now, vk::kEscape);
      return;
    }
    // A game now and then; mostly the menu's own keys.
    const int key = random() % 30 == 0
                        ? vk::kSpace
                        : menu_keys[random() % std::size(menu_keys)];
    host.AddKeyPress(now, key, 0, hold);
  });
  int runs = 0;
  while (host.Ticks() < end_at) {
    ASSERT_EQ(RunProgram(host), 0);
    ++runs;
  }
  InstallHost(nullptr);
  EXPECT_GE(runs, 1);
  EXPECT_GE(games, 1);
  EXPECT_GE(screens_seen.size(), 4u) << "games " << games << " runs " << runs;
  EXPECT_GT(host.frames_presented(), 100u);
}

}  // namespace
}  // namespace qz
