// The window's input side: the key queue, the held-key table, Shift and the
// mouse, filled from host events one event per PumpMessages.
#pragma once

#include <cstdint>
#include <string>

namespace qz {

inline constexpr int kKeyQueueSize = 256;
// Character entries are the character code plus this.
inline constexpr int kCharEntry = 1024;

namespace vk {
inline constexpr int kBack = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kPause = 0x13;
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kF1 = 0x70;
inline constexpr int kF5 = 0x74;
inline constexpr int kF9 = 0x78;
inline constexpr int kF11 = 0x7A;
inline constexpr int kF12 = 0x7B;
}  // namespace vk

struct InputState {
  int32_t queue[kKeyQueueSize] = {};
  int32_t count = 0;
  uint8_t key_down[256] = {};
  uint8_t shift_down = 0;
  // Where the pointer shows: in the screen, at its edge while the real
  // pointer is out in the letterbox bars.
  int32_t mouse_x = 0;
  int32_t mouse_y = 0;
  // Buttons as the game sees them: held, pressed inside the screen, and
  // the pointer inside it now. A press in the bars is nobody's, and a
  // stroke taken out of the screen rests until it comes back.
  bool left_button = false;
  bool right_button = false;
  // The pointer and buttons as the host reports them.
  int32_t pointer_x = 0;
  int32_t pointer_y = 0;
  bool left_held = false;
  bool right_held = false;
  bool left_pressed_inside = false;
  bool right_pressed_inside = false;
  bool close_requested = false;
  // The window lost the keyboard focus (sticky until taken), and whether it
  // is away now.
  bool focus_lost = false;
  bool focus_away = false;
};

// Main thread only, like the window it belongs to.
extern InputState input;

int OpenGraphicsWindow(const std::string& title, int32_t flags);
int CloseGraphicsWindow();
void HideMouseCursor();
void ShowMouseCursor();

void PumpMessages();
bool KeyAvailable();
int32_t ReadKey();
void FlushKeys();
// FlushKeys, and also what the window has not handed over yet: the typed
// character that follows the last key's entry, for one. For a loop that
// ends on a key, so that key's leftovers cannot act in the next one.
void FlushAllKeys();
// Puts `entry` before every other queued one, as a key the player pressed
// first (a full queue gives up its last entry for it).
void QueueKeyFirst(int32_t entry);
// Whether the focus went away since the last call, or is away now; a loop
// that pauses on it calls this once a pass.
bool TakeFocusLoss();
inline bool KeyDown(int key) { return input.key_down[key & 0xFF] != 0; }
inline bool ShiftDown() { return input.shift_down != 0; }
inline int32_t MouseX() { return input.mouse_x; }
inline int32_t MouseY() { return input.mouse_y; }
inline bool LeftButtonDown() { return input.left_button; }
inline bool RightButtonDown() { return input.right_button; }

// Called once when the window is asked to close; the program installs its
// orderly shut-down here. Without one, the request is only remembered.
using CloseHandler = void (*)();
void SetCloseHandler(CloseHandler handler);

// A file dropped on the window waits here until the screen showing takes
// it. The filter, asked at the drop, says whether the screen showing then
// takes files at all; a refused drop is forgotten, so it cannot act later
// on another screen. Without a filter every drop waits.
using DropFilter = bool (*)(const std::string& path);
void SetDropFilter(DropFilter filter);
// The file dropped last and not taken yet, or false.
bool TakeDroppedFile(std::string* path);

// The window system itself went away (the X server ended, the Wayland
// connection broke): nothing can be shown again. The host calls this from
// wherever it learns of it, with every window call made harmless; the
// program installs a shut-down that ends the process with a non-zero code.
// Returns only when none is installed.
void SetDisplayGoneHandler(CloseHandler handler);
void ReportDisplayGone();

}  // namespace qz
