// The keys a move character of a recorded solution holds: L R U D that
// arrow, l r u d the arrow with Space; anything else holds nothing. Shared by
// simulate and the cave search, so both press and release keys alike.
#pragma once

#include "platform/window.hpp"

namespace qz::tool {

inline int ArrowOfMove(char move) {
  switch (move) {
    case 'L':
    case 'l':
      return vk::kLeft;
    case 'R':
    case 'r':
      return vk::kRight;
    case 'U':
    case 'u':
      return vk::kUp;
    case 'D':
    case 'd':
      return vk::kDown;
    default:
      return 0;
  }
}

struct HeldKeys {
  int arrow = 0;  // a virtual-key code, 0 for none
  bool space = false;
};

inline HeldKeys KeysOfMove(char move) {
  const int arrow = ArrowOfMove(move);
  return {arrow, arrow != 0 && move >= 'a' && move <= 'z'};
}

// Calls send(down, key) for each key event that turns `held` into `wanted`,
// releases first; a key held by both stays held.
template <typename Send>
void ChangeKeys(HeldKeys held, HeldKeys wanted, Send&& send) {
  if (held.arrow != 0 && held.arrow != wanted.arrow) send(false, held.arrow);
  if (held.space && !wanted.space) send(false, vk::kSpace);
  if (wanted.space && !held.space) send(true, vk::kSpace);
  if (wanted.arrow != 0 && wanted.arrow != held.arrow) send(true, wanted.arrow);
}

}  // namespace qz::tool
