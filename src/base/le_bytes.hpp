// The 32-bit fields of the game's files and pack records: little-endian,
// whatever the machine's own order.
#pragma once

#include <cstdint>

namespace qz {

inline uint32_t GetLe32(const uint8_t* in) {
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 |
         uint32_t{in[3]} << 24;
}

inline void PutLe32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace qz
