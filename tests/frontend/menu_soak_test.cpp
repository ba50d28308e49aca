// The menu with both threads: the whole program on real time with the
// real timer thread, the title handlers running while random keys go
// through the pages, browsers, games and name entry. Disabled in the
// ordinary run; tests/soak/run_tsan.sh runs it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "frontend/menu.hpp"
#include "game/session.hpp"
#include "platform/files.hpp"
#include "platform/headless_host.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "program.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

uint32_t SoakMillis() {
  const char* s = std::getenv("QZ_SOAK_SECONDS");
  const int seconds = s != nullptr ? std::atoi(s) : 20;
  return static_cast<uint32_t>(seconds > 0 ? seconds : 20) * 1000u;
}

bool InMenu() {
  const SoftTimer& s = SoftTimerSlot(kTitleTimerSlot);
  return s.in_use != 0 && s.handler == &TitleTimer;
}

TEST(ThreadSoak, DISABLED_MenuOnRealTime) {
  testing::TempFolder folder;
  folder.Write("MINE.EPI", {});
  SetProgramDirectory(folder.Dir());
  HeadlessHost host(HeadlessHost::Clock::kReal);
  host.SetRecordSound(false);

  const uint32_t end_at = SoakMillis();
  std::mt19937 random(4321);
  const int keys[] = {vk::kUp,     vk::kDown, vk::kLeft, vk::kRight,
                      vk::kReturn, 0x74,      0x75,      vk::kF1,
                      vk::kSpace,  vk::kF12,  'Q',       vk::kBack};
  uint32_t next_key = 0;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    if (now < next_key || KeyAvailable()) return;
    next_key = now + 5 + random() % 120;
    const bool menu_on = InMenu();
    const int32_t screen = menu.screen;
    if (now >= end_at) {
      host.AddKeyPress(now, !menu_on      ? vk::kF12
                            : menu.naming ? vk::kReturn
                                          : vk::kEscape);
      return;
    }
    // Only these two pages need Esc to be left, and the idle round never
    // takes them away, so Esc here cannot end the run early.
    if (menu_on &&
        (screen == menu_screen::kHelp || screen == menu_screen::kEpisodes) &&
        random() % 4 == 0) {
      host.AddKeyPress(now, vk::kEscape);
      return;
    }
    host.AddKeyPress(now, keys[random() % std::size(keys)], 0,
                     10 + random() % 300);
  });
  int runs = 0;
  while (host.Ticks() < end_at) {
    ASSERT_EQ(RunProgram(host), 0);
    ++runs;
  }
  InstallHost(nullptr);
  EXPECT_GE(runs, 1);
  EXPECT_GT(host.frames_presented(), 100u);
}

}  // namespace
}  // namespace qz
