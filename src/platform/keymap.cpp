#include "platform/keymap.hpp"

#include <algorithm>

#include "platform/window.hpp"

namespace qz {
namespace {

struct KeyPair {
  int sdl;
  int vk;
};

// Keys that are neither letters, digits nor function keys. The top-row
// punctuation goes to the codes a US keyboard gives on Windows.
constexpr KeyPair kKeys[] = {
    {sdl_key::kReturn, vk::kReturn},
    {sdl_key::kKpEnter, vk::kReturn},
    {sdl_key::kEscape, vk::kEscape},
    {sdl_key::kBackspace, vk::kBack},
    {sdl_key::kTab, vk::kTab},
    {sdl_key::kSpace, vk::kSpace},
    {sdl_key::kLShift, vk::kShift},
    {sdl_key::kRShift, vk::kShift},
    {sdl_key::kLCtrl, vk::kControl},
    {sdl_key::kRCtrl, vk::kControl},
    {sdl_key::kLAlt, vk::kMenu},
    {sdl_key::kRAlt, vk::kMenu},
    {sdl_key::kPause, vk::kPause},
    {sdl_key::kCapsLock, 0x14},
    {sdl_key::kPageUp, 0x21},
    {sdl_key::kPageDown, 0x22},
    {sdl_key::kEnd, 0x23},
    {sdl_key::kHome, 0x24},
    {sdl_key::kLeft, vk::kLeft},
    {sdl_key::kUp, vk::kUp},
    {sdl_key::kRight, vk::kRight},
    {sdl_key::kDown, vk::kDown},
    {sdl_key::kPrintScreen, 0x2C},
    {sdl_key::kInsert, 0x2D},
    {sdl_key::kDelete, 0x2E},
    {sdl_key::kLGui, 0x5B},
    {sdl_key::kRGui, 0x5C},
    {sdl_key::kApplication, 0x5D},
    {sdl_key::kKpMultiply, 0x6A},
    {sdl_key::kKpPlus, 0x6B},
    {sdl_key::kKpMinus, 0x6D},
    {sdl_key::kKpPeriod, 0x6E},
    {sdl_key::kKpDivide, 0x6F},
    {sdl_key::kNumLock, 0x90},
    {sdl_key::kScrollLock, 0x91},
    {';', 0xBA},
    {'=', 0xBB},
    {',', 0xBC},
    {'-', 0xBD},
    {'.', 0xBE},
    {'/', 0xBF},
    {'`', 0xC0},
    {'[', 0xDB},
    {'\\', 0xDC},
    {']', 0xDD},
    {'\'', 0xDE},
};

}  // namespace

int VirtualKeyFromSdl(int k) {
  if (k >= 'a' && k <= 'z') return 'A' + (k - 'a');
  if (k >= '0' && k <= '9') return k;
  if (k >= sdl_key::kF1 && k < sdl_key::kF1 + 12)
    return vk::kF1 + (k - sdl_key::kF1);
  if (k >= sdl_key::kKp1 && k < sdl_key::kKp1 + 9)
    return 0x61 + (k - sdl_key::kKp1);
  if (k == sdl_key::kKp0) return 0x60;
  for (const KeyPair& p : kKeys)
    if (p.sdl == k) return p.vk;
  return 0;
}

int ControlCharacterFor(int virtual_key) {
  switch (virtual_key) {
    case vk::kReturn:
      return 13;
    case vk::kEscape:
      return 27;
    case vk::kBack:
      return 8;
    case vk::kTab:
      return 9;
    default:
      return 0;
  }
}

uint32_t NextCodePoint(const char** p) {
  const auto* s = reinterpret_cast<const unsigned char*>(*p);
  constexpr uint32_t kBad = 0xFFFD;
  int extra = 0;
  uint32_t cp = s[0];
  if (cp < 0x80) {
    extra = 0;
  } else if ((cp & 0xE0) == 0xC0) {
    extra = 1;
    cp &= 0x1F;
  } else if ((cp & 0xF0) == 0xE0) {
    extra = 2;
    cp &= 0x0F;
  } else if ((cp & 0xF8) == 0xF0) {
    extra = 3;
    cp &= 0x07;
  } else {
    *p += 1;
    return kBad;
  }
  for (int i = 1; i <= extra; ++i) {
    if ((s[i] & 0xC0) != 0x80) {  // also stops at the terminating zero
      *p += i;
      return kBad;
    }
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  *p += 1 + extra;
  return cp;
}

bool KeyPressEvents(int sdl_keycode, bool repeat, bool alt,
                    std::vector<HostEvent>* out) {
  const int key = VirtualKeyFromSdl(sdl_keycode);
  if (key == vk::kReturn && alt) return false;
  if (key == 0) return true;
  HostEvent e;
  e.type = HostEventType::kKeyDown;
  e.key = key;
  e.repeat = repeat;
  out->push_back(e);
  // As Windows key translation does, and the game's keys were made for it:
  // these keys also type their control character, unless Alt makes them a
  // system key.
  const int control = ControlCharacterFor(key);
  if (control != 0 && !alt) {
    HostEvent c;
    c.type = HostEventType::kChar;
    c.ch = control;
    out->push_back(c);
  }
  return true;
}

void KeyReleaseEvents(int sdl_keycode, std::vector<HostEvent>* out) {
  const int key = VirtualKeyFromSdl(sdl_keycode);
  if (key == 0) return;
  HostEvent e;
  e.type = HostEventType::kKeyUp;
  e.key = key;
  out->push_back(e);
}

void TextEvents(const char* utf8, bool left_alt, std::vector<HostEvent>* out) {
  // AltGr (the right Alt) is how many layouts type their characters, so
  // only the left one silences the text.
  if (left_alt) return;
  const char* p = utf8;
  while (*p != '\0') {
    const uint32_t cp = NextCodePoint(&p);
    if (cp >= 256) continue;  // the font and the queue know one byte only
    HostEvent e;
    e.type = HostEventType::kChar;
    e.ch = static_cast<int>(cp);
    out->push_back(e);
  }
}

HostEvent MouseMoveEvent(int x, int y, bool left, bool right, bool shift) {
  HostEvent e;
  e.type = HostEventType::kMouseMove;
  e.x = x;
  e.y = y;
  e.left = left;
  e.right = right;
  e.shift = shift;
  return e;
}

}  // namespace qz
