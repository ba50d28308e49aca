// A quick 64-bit hash of a run of bytes, eight at a time: the search hashes
// a whole cave for every node it makes, where a byte-by-byte hash would cost
// more than the scan that made the node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qz::search {

inline uint64_t MixWord(uint64_t h, uint64_t word) {
  h ^= word + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

inline uint64_t HashBytes(const uint8_t* data, size_t size, uint64_t h) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h = MixWord(h, word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, data + i, size - i);
  return MixWord(h, tail ^ (uint64_t(size) << 56));
}

}  // namespace qz::search
