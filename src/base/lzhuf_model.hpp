// The fixed parameters of the game's LZHUF streams, the position code and
// the adaptive Huffman model that packing and unpacking share.
#pragma once

#include <array>
#include <cstdint>

namespace qz::lzhuf {

constexpr int kRingSize = 4096;  // N
constexpr int kLookAhead = 60;   // F, the longest match
constexpr int kThreshold = 2;    // matches this short go out as literals
constexpr int kNil = kRingSize;  // no node in a match tree
constexpr int kSymbols = 256 - kThreshold + kLookAhead;  // 314
constexpr int kTreeSize = 2 * kSymbols - 1;              // 627
constexpr int kRoot = kTreeSize - 1;                     // 626
constexpr int kRebuildAt = 0x8000;

// The upper six bits of a match position go out as a prefix code: value 0
// has 3 bits, the next 3 values 4 bits, then 8 of 5, 12 of 6, 24 of 7 and
// 16 of 8, codes handed out in increasing order. `code` is left-aligned in a
// byte; the decoder reads a whole byte and looks up which value it starts
// with and how long that value's code is.
struct PositionCode {
  std::array<uint8_t, 64> length{};
  std::array<uint8_t, 64> code{};
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> byte_length{};
};

constexpr PositionCode MakePositionCode() {
  constexpr int kCountOfLength[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
  PositionCode table;
  int value = 0;
  int next_code = 0;  // as an 8-bit left-aligned prefix
  for (int bits = 3; bits <= 8; ++bits) {
    for (int k = 0; k < kCountOfLength[bits]; ++k, ++value) {
      table.length[value] = static_cast<uint8_t>(bits);
      table.code[value] = static_cast<uint8_t>(next_code);
      int span = 1 << (8 - bits);
      for (int b = next_code; b < next_code + span; ++b) {
        table.upper[b] = static_cast<uint8_t>(value);
        table.byte_length[b] = static_cast<uint8_t>(bits);
      }
      next_code += span;
    }
  }
  return table;
}

constexpr PositionCode kPositionCode = MakePositionCode();
// The published tables, at their seams.
static_assert(kPositionCode.code[0] == 0x00 && kPositionCode.code[1] == 0x20);
static_assert(kPositionCode.code[4] == 0x50 && kPositionCode.code[12] == 0x90);
static_assert(kPositionCode.code[24] == 0xC0 && kPositionCode.code[48] == 0xF0);
static_assert(kPositionCode.code[63] == 0xFF &&
              kPositionCode.upper[0xFF] == 63);
static_assert(kPositionCode.upper[0x1F] == 0 &&
              kPositionCode.byte_length[0x1F] == 3);
static_assert(kPositionCode.upper[0x20] == 1 &&
              kPositionCode.byte_length[0xEF] == 7);

// The adaptive Huffman tree. Nodes are kept in ascending frequency order
// (the sibling property); son[] holds the first of a node's two children
// (the second is son+1) or, for a leaf, kTreeSize + symbol. prnt[] maps a
// node to its parent and, from kTreeSize on, a symbol to its leaf.
struct HuffmanModel {
  std::array<uint16_t, kTreeSize + 1> freq;  // freq[kTreeSize]: sentinel
  std::array<uint16_t, kTreeSize + kSymbols> prnt;
  std::array<uint16_t, kTreeSize> son;
};

void StartHuff(HuffmanModel& m);
// Counts one more `symbol`, rebuilding first when the root has reached the
// limit, then swapping nodes up so the order holds.
void Update(HuffmanModel& m, int symbol);

}  // namespace qz::lzhuf
