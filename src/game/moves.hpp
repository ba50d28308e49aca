// The moves of a stored solution, one character a cave scan: L R U D hold
// that arrow, l r u d the arrow with Space; anything else holds nothing.
// Shared by simulate, the cave search, the pack's built-in recordings and
// the tests, so all of them read and press a solution alike.
#pragma once

#include <cstdio>
#include <string>

#include "platform/window.hpp"

namespace qz {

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

// The moves stored in a solution file: its first line, without the line
// end or trailing blanks; empty when the file cannot be read.
// On <cstdio>, which every build of the game has (the browser's has no
// <fstream>).
inline std::string ReadMovesFile(const std::string& path) {
  std::string moves;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    for (int c = std::getc(in); c != EOF && c != '\n'; c = std::getc(in))
      moves.push_back(static_cast<char>(c));
    std::fclose(in);
  }
  while (!moves.empty() && (moves.back() == '\r' || moves.back() == ' '))
    moves.pop_back();
  return moves;
}

}  // namespace qz
