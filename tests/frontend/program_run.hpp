// The whole game on the virtual-time host: a fresh program folder, a list of
// keys each pressed once its condition holds, and the texts the menu drew.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/cave_format.hpp"
#include "base/tiles.hpp"
#include "frontend/screens.hpp"
#include "platform/files.hpp"
#include "platform/headless_host.hpp"
#include "platform/host.hpp"
#include "platform/window.hpp"
#include "program.hpp"
#include "program_places.hpp"
#include "temp_folder.hpp"

namespace qz::testing {

inline constexpr uint32_t kMinute = 60 * 1000;

// Twenty caves of sand, 20 x 14, with `time` seconds each: the hero at
// (3,3), a diamond a step to the right, the exit at (18,12).
inline Episode SandEpisode(int32_t time) {
  Episode e;
  for (CaveRecord& r : e.caves) {
    r.time = time;
    r.diamonds_needed = 5;
    r.diamond_points = 7;
    r.width = 20;
    r.height = 14;
    r.color_scheme = 0x010B08;
    for (int x = 1; x <= 20; ++x)
      for (int y = 1; y <= 14; ++y) r.map[CellIndex(x, y)] = tile::kSand;
    r.map[CellIndex(3, 3)] = tile::kHero;
    r.map[CellIndex(4, 3)] = tile::kDiamond;
    r.map[CellIndex(18, 12)] = tile::kExit;
  }
  return e;
}

struct ProgramRun : ::testing::Test {
  TempFolder folder;
  HeadlessHost host;
  std::vector<DrawnText> texts;  // of the last menu frame

  struct Step {
    std::function<bool()> ready;
    int key;
    int ch;
    uint32_t hold;
  };
  std::deque<Step> steps;
  std::function<void()> watch;  // runs at every pump, for observations
  uint32_t next_key_at = 0;

  void SetUp() override {
    SetProgramDirectory(folder.Dir());
    host.SetStartTimeOfDay(12 * 60 * 60 * 1000);
    host.SetTimeLimit(20 * kMinute);
    host.SetOnPump([this] { Pump(); });
    KeepDrawnTexts(&texts);
  }
  void TearDown() override {
    KeepDrawnTexts(nullptr);
    InstallHost(nullptr);
  }

  // Presses `key` (with its typed character) once `ready` holds, the keys
  // before it have been taken from the queue and their key-up has passed.
  void When(std::function<bool()> ready, int key, int ch = 0,
            uint32_t hold = 50) {
    steps.push_back({std::move(ready), key, ch, hold});
  }
  void Press(int key, int ch = 0) {
    When([] { return true; }, key, ch);
  }
  void Type(const std::string& letters) {
    for (char c : letters) Press(c, c);
  }

  // From the title: F5, the episode file that sorts last in the browser,
  // Enter, and Space on the title to play it.
  void PlayTheLastEpisodeFile() {
    When(InMenu, 0x74);
    for (int i = 0; i < 12; ++i) Press(vk::kDown);
    Press(vk::kReturn);
    When([] { return InMenu() && menu.screen == menu_screen::kMain; },
         vk::kSpace);
  }

  int Run() { return RunProgram(host); }
  bool Finished() const { return steps.empty(); }

  // A text the last menu frame drew, or nullptr.
  const DrawnText* Shown(const std::string& text) const {
    auto it = std::find_if(texts.begin(), texts.end(),
                           [&](const DrawnText& t) { return t.text == text; });
    return it == texts.end() ? nullptr : &*it;
  }
  const DrawnText* ShownAt(int x, int y) const {
    // The last one drawn there: a heading's shadow comes first.
    const DrawnText* found = nullptr;
    for (const DrawnText& t : texts)
      if (t.x == x && t.y == y) found = &t;
    return found;
  }

 private:
  void Pump() {
    if (watch) watch();
    if (steps.empty() || host.Ticks() < next_key_at || KeyAvailable()) return;
    if (!steps.front().ready()) return;
    const Step step = steps.front();
    steps.pop_front();
    host.AddKeyPress(host.Ticks(), step.key, step.ch, step.hold);
    next_key_at = host.Ticks() + step.hold + 10;
  }
};

}  // namespace qz::testing
