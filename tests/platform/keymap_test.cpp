/*
 * Checks how SDL keys, typed text and mouse moves become the codes and HostEvents that the game's
 * key queue is fed from. The event builders append to a vector owned by the caller, and Entries
 * flattens that vector into short strings so that order and content are compared at once. Key
 * presses and text are separate paths: a letter's character comes from TextEvents, while Return,
 * Escape, Backspace and Tab get theirs with the key press.
 */
#include "platform/keymap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window.hpp"

namespace qz {
namespace {

TEST(KeyMap, SdlKeysToVirtualKeys) {
  struct Case {
    int sdl;
    int vk;
  };
  // Runs of keys are tried at both ends: kF1 gives 0x70 and kF1 + 11 gives 0x7B. Keypad 0 needs
  // its own row because SDL numbers it after keypad 9, not before keypad 1. Both Shift keys share
  // one code, so the game cannot tell them apart.
  const Case cases[] = {
      {'a', 0x41},
      {'z', 0x5A},
      {'0', 0x30},
      {'9', 0x39},
      {sdl_key::kF1, 0x70},
      {sdl_key::kF1 + 10, 0x7A},
      {sdl_key::kF1 + 11, 0x7B},
      {sdl_key::kLeft, 0x25},
      {sdl_key::kUp, 0x26},
      {sdl_key::kRight, 0x27},
      {sdl_key::kDown, 0x28},
      {sdl_key::kReturn, 0x0D},
      {sdl_key::kKpEnter, 0x0D},
      {sdl_key::kEscape, 0x1B},
      {sdl_key::kSpace, 0x20},
      {sdl_key::kBackspace, 0x08},
      {sdl_key::kTab, 0x09},
      {sdl_key::kLShift, 0x10},
      {sdl_key::kRShift, 0x10},
      {sdl_key::kLCtrl, 0x11},
      {sdl_key::kRAlt, 0x12},
      {sdl_key::kPause, 0x13},
      {sdl_key::kKp0, 0x60},
      {sdl_key::kKp1 + 8, 0x69},
      {sdl_key::kDelete, 0x2E},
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
      // Keys the game has no name for.
      {'A', 0},  // SDL's letter keys are lower case; upper case never comes
      {sdl_key::FromScancode(104), 0},  // F13
      {0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << "SDL key " << c.sdl;
}

TEST(KeyMap, ControlCharactersFollowTheirKeys) {
  EXPECT_EQ(ControlCharacterFor(vk::kReturn) + kCharEntry, 1037);
  EXPECT_EQ(ControlCharacterFor(vk::kEscape) + kCharEntry, 1051);
  EXPECT_EQ(ControlCharacterFor(vk::kBack) + kCharEntry, 1032);
  EXPECT_EQ(ControlCharacterFor(vk::kTab), 9);
  // Zero means that the key press itself brings no character.
  EXPECT_EQ(ControlCharacterFor('A'), 0);
  EXPECT_EQ(ControlCharacterFor(vk::kSpace), 0);
}

TEST(KeyMap, TypedTextDecodes) {
  // One, two and three byte sequences, then a lead byte without its second. C3 A9 gives 3 * 64 +
  // 41 = 233, which is 0xE9.
  const char* text = "A\xC3\xA9\xE2\x82\xAC\xC3";
  const char* p = text;
  EXPECT_EQ(NextCodePoint(&p), 0x41u);
  EXPECT_EQ(NextCodePoint(&p), 0xE9u);    // é: a character entry
  EXPECT_EQ(NextCodePoint(&p), 0x20ACu);  // €: above 255, the host drops it
  EXPECT_EQ(NextCodePoint(&p), 0xFFFDu);  // cut short
  // The cut-off sequence must not carry the pointer past the terminator, or a loop over the text
  // would read beyond its end.
  EXPECT_EQ(*p, '\0');
}

// Events as the key queue would take them: key entries as their codes,
// character entries plus 1024, key releases as "up" and the code.
std::vector<std::string> Entries(const std::vector<HostEvent>& events) {
  // Events of other types are left out, so a test that must rule those out has to look at the
  // vector itself.
  std::vector<std::string> out;
  for (const HostEvent& e : events) {
    if (e.type == HostEventType::kKeyDown)
      out.push_back(std::to_string(e.key) + (e.repeat ? "r" : ""));
    if (e.type == HostEventType::kChar)
      out.push_back(std::to_string(e.ch + kCharEntry));
    if (e.type == HostEventType::kKeyUp)
      out.push_back("up" + std::to_string(e.key));
  }
  return out;
}

TEST(KeyMap, KeyPressesGiveTheirEntries) {
  struct Case {
    int sdl;
    bool repeat, alt;
    // The expected return value. It is false only for Alt with Return or keypad Enter, which also
    // add no events. True does not promise an event: the F13 row is handed on with none.
    bool handed_on;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {'a', false, false, true, {"65"}},  // its character comes as text
      {sdl_key::kReturn, false, false, true, {"13", "1037"}},
      {sdl_key::kKpEnter, true, false, true, {"13r", "1037"}},
      {sdl_key::kEscape, false, false, true, {"27", "1051"}},
      {sdl_key::kBackspace, false, false, true, {"8", "1032"}},
      {sdl_key::kTab, false, false, true, {"9", "1033"}},
      {sdl_key::kF1 + 3, false, true, true, {"115"}},  // Alt+F4 is two keys
      {sdl_key::kLAlt, false, false, true, {"18"}},
      {sdl_key::kEscape,
       false,
       true,
       true,
       {"27"}},                                    // a system key types nothing
      {sdl_key::kReturn, false, true, false, {}},  // the full-screen chord
      {sdl_key::kKpEnter, true, true, false, {}},
      {sdl_key::FromScancode(104), false, false, true, {}},
  };
  for (const Case& c : cases) {
    // A new vector for each case, since events are appended and earlier ones would be compared
    // again.
    std::vector<HostEvent> events;
    EXPECT_EQ(KeyPressEvents(c.sdl, c.repeat, c.alt, &events), c.handed_on)
        << c.sdl;
    EXPECT_EQ(Entries(events), c.want) << c.sdl;
  }
  std::vector<HostEvent> up;
  KeyReleaseEvents(sdl_key::kRShift, &up);
  // A key without a code adds no release either, so only right Shift shows, as 16.
  KeyReleaseEvents(sdl_key::FromScancode(104), &up);
  EXPECT_EQ(Entries(up), std::vector<std::string>{"up16"});
}

// The character entries are 97 + 1024 = 1121, 65 + 1024 = 1089 and 233 + 1024 = 1257. The euro
// sign is above 255 and gives none, and neither does text typed with Alt held.
TEST(KeyMap, TextGivesCharacterEntriesBelow256) {
  std::vector<HostEvent> events;
  TextEvents("a", false, &events);
  TextEvents("A\xC3\xA9\xE2\x82\xAC", false, &events);
  TextEvents("x", true, &events);  // left Alt held
  EXPECT_EQ(Entries(events),
            (std::vector<std::string>{"1121", "1089", "1257"}));
}

TEST(KeyMap, MouseInTheLetterboxStaysOutsideTheScreen) {
  // The window tells the bars from the picture; the host keeps them apart.
  const HostEvent e = MouseMoveEvent(-7, 400, true, false, true);
  EXPECT_EQ(e.type, HostEventType::kMouseMove);
  // The negative x comes through as it is. Clamped to 0, a pointer in the bar would look like one
  // on the picture's edge.
  EXPECT_EQ(e.x, -7);
  EXPECT_EQ(e.y, 400);
  EXPECT_TRUE(e.left);
  EXPECT_FALSE(e.right);
  EXPECT_TRUE(e.shift);
  EXPECT_EQ(MouseMoveEvent(319, 0, false, true, false).x, 319);
}

}  // namespace
}  // namespace qz
