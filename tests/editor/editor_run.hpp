// The whole game on the virtual-time host, driven into the editor: a fresh
// program folder, a script of keys, mouse moves and checks, each taken once
// the one before has been handled, and the texts the editor drew.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor.hpp"
#include "frontend/menu.hpp"
#include "frontend/screens.hpp"
#include "game/session.hpp"
#include "platform/files.hpp"
#include "platform/headless_host.hpp"
#include "platform/host.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "program.hpp"
#include "program_places.hpp"
#include "temp_folder.hpp"

namespace qz::testing {

inline constexpr int kF2 = 0x71, kF3 = 0x72, kF4 = 0x73, kF5 = 0x74, kF6 = 0x75,
                     kF7 = 0x76, kF8 = 0x77, kF10 = 0x79;

inline bool On(EditorScreen screen) { return editor.screen == screen; }
inline bool Editing() { return On(EditorScreen::kEditing); }

// The screen position of the middle of a cave cell, with the view as it is.
inline int CellScreenX(int x) { return (x - editor.view_column) * 16 + 8; }
inline int CellScreenY(int y) {
  return (y - editor.view_row) * 16 + 8 + kPanelHeight;
}

struct EditorRun : ::testing::Test {
  TempFolder folder;
  HeadlessHost host;
  std::vector<DrawnText> texts;       // of the last editor frame
  std::vector<DrawnText> menu_texts;  // of the last menu frame
  std::function<void()> watch;        // runs at every pump, for observations

  void SetUp() override {
    SetProgramDirectory(folder.Dir());
    host.SetStartTimeOfDay(12 * 60 * 60 * 1000);
    host.SetTimeLimit(30 * 60 * 1000);
    host.SetOnPump([this] { Pump(); });
    KeepEditorTexts(&texts);
    KeepDrawnTexts(&menu_texts);
  }
  void TearDown() override {
    KeepEditorTexts(nullptr);
    KeepDrawnTexts(nullptr);
    InstallHost(nullptr);
  }

  // Runs `act` once `ready` holds, every key before has been taken from
  // the queue and the time the step before asked for has passed.
  void When(std::function<bool()> ready, std::function<void()> act,
            uint32_t wait = 0) {
    steps_.push_back({std::move(ready), std::move(act), wait});
  }
  void Then(std::function<void()> act, uint32_t wait = 0) {
    When([] { return true; }, std::move(act), wait);
  }

  // A key as the window gives it: typed character and, for Enter, Esc,
  // Backspace and Tab, their control characters too.
  void KeyWhen(std::function<bool()> ready, int key, int ch = 0) {
    if (ch == 0 && (key == vk::kReturn || key == vk::kEscape ||
                    key == vk::kBack || key == vk::kTab))
      ch = key;
    When(
        std::move(ready),
        [this, key, ch] { host.AddKeyPress(host.Ticks(), key, ch, 40); }, 60);
  }
  void Press(int key, int ch = 0) {
    KeyWhen([] { return true; }, key, ch);
  }
  // A key held down for `ms`, as a player steering the hero holds it.
  void Hold(int key, uint32_t ms) {
    When([] { return true; },
         [this, key, ms] { host.AddKeyPress(host.Ticks(), key, 0, ms); },
         ms + 20);
  }
  void Press(int key, int times, int ch) {
    for (int i = 0; i < times; ++i) Press(key, ch);
  }
  void Type(const std::string& text) {
    for (char c : text) Press(c, c);
  }
  void ShiftPress(int key, int times = 1) {
    Then([this] { KeyEvent(HostEventType::kKeyDown, vk::kShift); }, 5);
    Press(key, times, 0);
    Then([this] { KeyEvent(HostEventType::kKeyUp, vk::kShift); }, 5);
  }

  // The pointer to (x, y) on the screen with the buttons as they are.
  void MouseTo(std::function<int()> x, std::function<int()> y) {
    Then(
        [this, x, y] {
          mouse_x_ = x();
          mouse_y_ = y();
          Mouse(HostEventType::kMouseMove);
        },
        5);
  }
  void MouseTo(int x, int y) {
    MouseTo([x] { return x; }, [y] { return y; });
  }
  void MouseToCell(int x, int y) {
    MouseTo([x] { return CellScreenX(x); }, [y] { return CellScreenY(y); });
  }
  void Buttons(bool left, bool right) {
    Then(
        [this, left, right] {
          left_ = left;
          right_ = right;
          Mouse(HostEventType::kMouseButton);
        },
        5);
  }
  // A click of the buttons where the pointer is.
  void Click(bool left, bool right) {
    Buttons(left, right);
    Buttons(false, false);
  }

  void EnterEditor() { KeyWhen(InMenu, vk::kF12); }
  // Esc out of the editor, then out of the game.
  void LeaveEditorAndGame() {
    KeyWhen(Editing, vk::kEscape);
    KeyWhen(InMenu, vk::kEscape);
  }

  int Run() { return RunProgram(host); }
  bool Finished() const { return steps_.empty(); }

  // The last text the editor drew at (x, y), or nullptr.
  const DrawnText* ShownAt(int x, int y) const {
    const DrawnText* found = nullptr;
    for (const DrawnText& t : texts)
      if (t.x == x && t.y == y) found = &t;
    return found;
  }
  const DrawnText* Shown(const std::string& text) const {
    auto it = std::find_if(texts.begin(), texts.end(),
                           [&](const DrawnText& t) { return t.text == text; });
    return it == texts.end() ? nullptr : &*it;
  }
  std::string TextAt(int x, int y) const {
    const DrawnText* t = ShownAt(x, y);
    return t == nullptr ? std::string("(nothing)") : t->text;
  }

 private:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
    uint32_t wait;
  };
  std::deque<Step> steps_;
  uint32_t next_at_ = 0;
  int mouse_x_ = 0, mouse_y_ = 0;
  bool left_ = false, right_ = false;

  void KeyEvent(HostEventType type, int key) {
    HostEvent e;
    e.type = type;
    e.key = key;
    host.AddEvent(host.Ticks(), e);
  }
  void Mouse(HostEventType type) {
    HostEvent e;
    e.type = type;
    e.x = mouse_x_;
    e.y = mouse_y_;
    e.left = left_;
    e.right = right_;
    e.shift = ShiftDown();
    host.AddEvent(host.Ticks(), e);
  }
  void Pump() {
    if (watch) watch();
    if (steps_.empty() || host.Ticks() < next_at_ || KeyAvailable()) return;
    if (!steps_.front().ready()) return;
    const Step step = steps_.front();
    steps_.pop_front();
    step.act();
    next_at_ = host.Ticks() + step.wait;
  }
};

}  // namespace qz::testing
