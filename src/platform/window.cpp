#include "platform/window.hpp"

#include <algorithm>
#include <utility>

#include "platform/host.hpp"

namespace qz {

InputState input;

namespace {

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;

CloseHandler g_close_handler = nullptr;
DropFilter g_drop_filter = nullptr;
std::string g_dropped;
CloseHandler g_gone_handler = nullptr;

void Enqueue(int32_t entry) {
  // A full queue drops the new entry and keeps the 256 older ones.
  if (input.count < kKeyQueueSize) input.queue[input.count++] = entry;
}

bool PointerInside() {
  return input.pointer_x >= 0 && input.pointer_x < kScreenW &&
         input.pointer_y >= 0 && input.pointer_y < kScreenH;
}

// The buttons after a report of them, at the pointer's present place.
void UpdateButtons(bool left, bool right) {
  const bool inside = PointerInside();
  // Only the change from up to down records where a press began: one made at x = 330 stays outside
  // even when dragged to 300.
  if (left && !input.left_held) input.left_pressed_inside = inside;
  if (right && !input.right_held) input.right_pressed_inside = inside;
  input.left_held = left;
  input.right_held = right;
  input.left_button = left && input.left_pressed_inside && inside;
  input.right_button = right && input.right_pressed_inside && inside;
}

void Handle(const HostEvent& e) {
  switch (e.type) {
    case HostEventType::kKeyDown: {
      const int key = e.key & 0xFF;
      if (key == vk::kShift) input.shift_down = 1;
      Enqueue(key);
      input.key_down[key] = 1;
      break;
    }
    case HostEventType::kKeyUp: {
      const int key = e.key & 0xFF;
      if (key == vk::kShift) input.shift_down = 0;
      input.key_down[key] = 0;
      break;
    }
    case HostEventType::kChar:
      Enqueue(e.ch + kCharEntry);
      break;
    case HostEventType::kMouseMove:
      input.pointer_x = e.x;
      input.pointer_y = e.y;
      input.mouse_x = std::clamp(e.x, 0, kScreenW - 1);
      input.mouse_y = std::clamp(e.y, 0, kScreenH - 1);
      UpdateButtons(e.left, e.right);
      input.shift_down = e.shift ? 1 : 0;
      break;
    case HostEventType::kMouseButton:
      UpdateButtons(e.left, e.right);
      break;
    case HostEventType::kClose:
      if (!input.close_requested) {
        input.close_requested = true;
        if (g_close_handler != nullptr) g_close_handler();
      }
      break;
    case HostEventType::kFocusLost:
      input.focus_lost = true;
      input.focus_away = true;
      break;
    case HostEventType::kFocusBack:
      input.focus_away = false;
      break;
    case HostEventType::kDisplayLost:
    case HostEventType::kDisplayBack:
      // The display module asks the host directly; nothing to keep here.
      break;
    case HostEventType::kDropFile:
      if (g_drop_filter == nullptr || g_drop_filter(e.path)) {
        g_dropped = e.path;
      } else {
        g_dropped.clear();
      }
      break;
  }
}

}  // namespace

int OpenGraphicsWindow(const std::string& title, int32_t /*flags*/) {
  input = InputState{};
  g_dropped.clear();
  return TheHost().OpenWindow(title) ? 0 : 2;
}

int CloseGraphicsWindow() {
  TheHost().CloseWindow();
  return 0;
}

void HideMouseCursor() { TheHost().ShowCursor(false); }
void ShowMouseCursor() { TheHost().ShowCursor(true); }

void SetCloseHandler(CloseHandler handler) { g_close_handler = handler; }

void SetDropFilter(DropFilter filter) { g_drop_filter = filter; }

bool TakeDroppedFile(std::string* path) {
  if (g_dropped.empty()) return false;
  *path = std::move(g_dropped);
  g_dropped.clear();
  return true;
}

void SetDisplayGoneHandler(CloseHandler handler) { g_gone_handler = handler; }

void ReportDisplayGone() {
  if (g_gone_handler != nullptr) g_gone_handler();
}

namespace {

bool PumpOne() {
  Host& host = TheHost();
  host.Sleep(1);
  HostEvent e;
  if (!host.PollEvent(&e)) return false;
  Handle(e);
  return true;
}

}  // namespace

void PumpMessages() { PumpOne(); }

bool KeyAvailable() { return input.count > 0; }

int32_t ReadKey() {
  while (input.count == 0) PumpMessages();
  const int32_t first = input.queue[0];
  --input.count;
  // The count is already lowered, so this shifts exactly the remaining entries; copying forward
  // suits the overlap.
  std::copy(input.queue + 1, input.queue + 1 + input.count, input.queue);
  return first;
}

void FlushKeys() {
  while (KeyAvailable()) {
    ReadKey();
    // One pump per removed entry: the loop ends once the queue is empty, even if the host still
    // holds events.
    PumpMessages();
  }
  input.count = 0;
}

void QueueKeyFirst(int32_t entry) {
  const int32_t kept = std::min(input.count, kKeyQueueSize - 1);
  std::copy_backward(input.queue, input.queue + kept, input.queue + kept + 1);
  input.queue[0] = entry;
  input.count = kept + 1;
}

bool TakeFocusLoss() {
  const bool lost = input.focus_lost || input.focus_away;
  input.focus_lost = false;
  return lost;
}

void FlushAllKeys() {
  // Bounded: a host may deliver mouse moves for as long as it is asked.
  for (int i = 0; i < 4 * kKeyQueueSize && PumpOne(); ++i) {
  }
  input.count = 0;
}

}  // namespace qz
