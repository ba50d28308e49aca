// The arrow key a move character of a recorded solution holds: L R U D, in
// lower case with Space held too; anything else holds no arrow.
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

}  // namespace qz::tool
