// SDL key codes to the Windows virtual-key codes the game's key handling
// speaks. Pure functions on plain ints, so they are tested without SDL; the
// SDL host checks at compile time that the numbers below are SDL's own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host.hpp"

namespace qz {

namespace sdl_key {
inline constexpr int kScancodeMask = 1 << 30;
constexpr int FromScancode(int scancode) { return scancode | kScancodeMask; }
inline constexpr int kReturn = '\r';
inline constexpr int kEscape = 27;
inline constexpr int kBackspace = '\b';
inline constexpr int kTab = '\t';
inline constexpr int kSpace = ' ';
inline constexpr int kDelete = 127;
inline constexpr int kCapsLock = FromScancode(57);
inline constexpr int kF1 = FromScancode(58);  // F1..F12 follow on
inline constexpr int kPrintScreen = FromScancode(70);
inline constexpr int kScrollLock = FromScancode(71);
inline constexpr int kPause = FromScancode(72);
inline constexpr int kInsert = FromScancode(73);
inline constexpr int kHome = FromScancode(74);
inline constexpr int kPageUp = FromScancode(75);
inline constexpr int kEnd = FromScancode(77);
inline constexpr int kPageDown = FromScancode(78);
inline constexpr int kRight = FromScancode(79);
inline constexpr int kLeft = FromScancode(80);
inline constexpr int kDown = FromScancode(81);
inline constexpr int kUp = FromScancode(82);
inline constexpr int kNumLock = FromScancode(83);
inline constexpr int kKpDivide = FromScancode(84);
inline constexpr int kKpMultiply = FromScancode(85);
inline constexpr int kKpMinus = FromScancode(86);
inline constexpr int kKpPlus = FromScancode(87);
inline constexpr int kKpEnter = FromScancode(88);
inline constexpr int kKp1 = FromScancode(89);  // 1..9 follow on, then 0
inline constexpr int kKp0 = FromScancode(98);
inline constexpr int kKpPeriod = FromScancode(99);
inline constexpr int kApplication = FromScancode(101);
inline constexpr int kLCtrl = FromScancode(224);
inline constexpr int kLShift = FromScancode(225);
inline constexpr int kLAlt = FromScancode(226);
inline constexpr int kLGui = FromScancode(227);
inline constexpr int kRCtrl = FromScancode(228);
inline constexpr int kRShift = FromScancode(229);
inline constexpr int kRAlt = FromScancode(230);
inline constexpr int kRGui = FromScancode(231);
}  // namespace sdl_key

// The virtual-key code of an SDL key code; 0 for a key the game has no
// name for (it is then not reported at all).
int VirtualKeyFromSdl(int sdl_keycode);

// The control character a key types after its key entry, as Windows key
// translation gives it: Enter 13, Esc 27, Backspace 8, Tab 9; 0 for every
// other key.
int ControlCharacterFor(int virtual_key);

// The game's events for one SDL key press: the key entry, then the control
// character the key types. False (and no events) for Alt+Enter, which
// switches between full screen and a window and is not the game's to see.
// A key with no name gives no events either.
bool KeyPressEvents(int sdl_keycode, bool repeat, bool alt,
                    std::vector<HostEvent>* out);
void KeyReleaseEvents(int sdl_keycode, std::vector<HostEvent>* out);
// Character entries for typed text: one per code point below 256. With the
// left Alt held it was a system key, which typed nothing.
void TextEvents(const char* utf8, bool left_alt, std::vector<HostEvent>* out);
// A mouse move in the 320x240 screen's coordinates; positions in the
// letterbox bars lie outside it, and the window keeps them apart.
HostEvent MouseMoveEvent(int x, int y, bool left, bool right, bool shift);

// Decodes the next code point of UTF-8 text at `*p` (advancing it); the
// replacement 0xFFFD for a damaged sequence.
uint32_t NextCodePoint(const char** p);

}  // namespace qz
