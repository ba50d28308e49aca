#include "platform/keymap.hpp"

#include <gtest/gtest.h>

#include "platform/window.hpp"

namespace qz {
namespace {

TEST(KeyMap, SdlKeysToVirtualKeys) {
  struct Case {
    int sdl;
    int vk;
  };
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
  EXPECT_EQ(ControlCharacterFor('A'), 0);
  EXPECT_EQ(ControlCharacterFor(vk::kSpace), 0);
}

TEST(KeyMap, TypedTextDecodes) {
  const char* text = "A\xC3\xA9\xE2\x82\xAC\xC3";
  const char* p = text;
  EXPECT_EQ(NextCodePoint(&p), 0x41u);
  EXPECT_EQ(NextCodePoint(&p), 0xE9u);    // é: a character entry
  EXPECT_EQ(NextCodePoint(&p), 0x20ACu);  // €: above 255, the host drops it
  EXPECT_EQ(NextCodePoint(&p), 0xFFFDu);  // cut short
  EXPECT_EQ(*p, '\0');
}

}  // namespace
}  // namespace qz
