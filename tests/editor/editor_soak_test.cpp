// The editor with both threads: the whole program on real time with the
// real timer thread animating the tiles, while random keys and mouse
// strokes go through the editor, its dialogs, the file manager and test
// plays. Disabled in the ordinary run; run it under ThreadSanitizer with
// --gtest_also_run_disabled_tests --gtest_filter='ThreadSoak.*Editor*'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "editor/editor.hpp"
#include "frontend/menu.hpp"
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

using testing::InMenu;

TEST(ThreadSoak, DISABLED_EditorOnRealTime) {
  testing::TempFolder folder;
  folder.Write("ROOM.MAP", {'T', 'I', 'M', 'E', ' ', '9', '\n'});
  SetProgramDirectory(folder.Dir());
  HeadlessHost host(HeadlessHost::Clock::kReal);
  host.SetRecordSound(false);

  const uint32_t end_at = SoakMillis();
  std::mt19937 random(8642);
  const int keys[] = {
      vk::kUp, vk::kDown,  vk::kLeft, vk::kRight, vk::kReturn, vk::kEscape,
      vk::kF1, 0x71,       0x72,      0x73,       0x74,        0x75,
      0x76,    0x77,       0x78,      0x79,       '1',         '4',
      'T',     vk::kSpace, vk::kBack};
  const int typed[] = {',', '.', '-', '=', '`', ' '};
  std::set<EditorScreen> screens_seen;
  uint32_t next_key = 0;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    screens_seen.insert(editor.screen);
    if (now < next_key || KeyAvailable()) return;
    next_key = now + 5 + random() % 60;
    const EditorScreen screen = editor.screen;
    if (now >= end_at) {  // out of everything
      host.AddKeyPress(
          now, screen == EditorScreen::kTestPlay ? vk::kF12 : vk::kEscape);
      return;
    }
    if (InMenu()) {
      host.AddKeyPress(now, vk::kF12);
      return;
    }
    if (screen == EditorScreen::kTestPlay) {
      // Test plays end often: the end, with the game's handlers still
      // about and the editor taking the cave back, is where threads meet.
      host.AddKeyPress(now, random() % 3 == 0 ? vk::kF12 : vk::kRight, 0,
                       10 + random() % 300);
      return;
    }
    if (random() % 3 == 0) {
      HostEvent e;
      e.type = HostEventType::kMouseMove;
      e.x = static_cast<int>(random() % 320);
      e.y = static_cast<int>(random() % 240);
      e.left = random() % 2 == 0;
      e.right = random() % 5 == 0;
      host.AddEvent(now, e);
      return;
    }
    if (random() % 4 == 0) {
      const int c = typed[random() % std::size(typed)];
      host.AddKeyPress(now, 0xBD, c);
      return;
    }
    // Esc would leave the editor for the menu every few keys; less often.
    int key = keys[random() % std::size(keys)];
    if (key == vk::kEscape && screen == EditorScreen::kEditing &&
        random() % 8 != 0)
      key = 0x76;  // F7
    host.AddKeyPress(now, key, 0, 10 + random() % 100);
  });
  int runs = 0;
  while (host.Ticks() < end_at) {
    ASSERT_EQ(RunProgram(host), 0);
    ++runs;
  }
  InstallHost(nullptr);
  EXPECT_GE(runs, 1);
  EXPECT_GE(screens_seen.size(), 5u);
  EXPECT_GT(host.frames_presented(), 100u);
}

}  // namespace
}  // namespace qz
