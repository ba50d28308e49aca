// Deterministic blocks for the codec tests: random bytes, and a mix of text,
// runs, noise and cave-like rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qz::testing {

// Takes the top byte of each 32-bit state, as the low bits of such a generator repeat after short
// periods. Seed 7 steps to 943430692, so the first byte is 56. The codec tests pin packed sizes
// and hashes of these blocks, so any change to the sequence breaks them.
inline std::vector<uint8_t> RandomBlock(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  for (auto& byte : out) {
    seed = seed * 134775813u + 1;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return out;
}

inline std::vector<uint8_t> MixedBlock(size_t size, uint32_t seed) {
  static constexpr std::string_view kWords[] = {
      "rock ", "diamond ",   "sand ",    "wall ",  "exit ",  "the ",
      "cave ", "butterfly ", "amoeba\n", "slime ", "magic ", "time "};
  std::vector<uint8_t> out;
  // Scales the state to 0..n-1 through its high bits; the 64-bit product keeps the multiplication
  // from overflowing.
  auto next = [&seed](uint32_t n) {
    seed = seed * 134775813u + 1;
    return static_cast<uint32_t>((uint64_t{seed} * n) >> 32);
  };
  // Each round appends a whole piece, such as a run of 3 to 360 equal bytes, so the block may
  // overshoot and is cut to `size` afterwards.
  while (out.size() < size) {
    uint32_t count = 1 + next(120);
    switch (next(4)) {
      case 0:
        for (uint32_t k = 0; k < count / 4 + 1; ++k) {
          std::string_view word = kWords[next(std::size(kWords))];
          out.insert(out.end(), word.begin(), word.end());
        }
        break;
      case 1:
        out.insert(out.end(), count * 3, static_cast<uint8_t>(next(256)));
        break;
      case 2:
        for (uint32_t k = 0; k < count; ++k) out.push_back(next(256));
        break;
      default:
        static constexpr uint8_t kTiles[] = {3, 4, 5, 5, 5, 23, 75};
        for (uint32_t k = 0; k < count * 2; ++k) out.push_back(kTiles[next(7)]);
    }
  }
  out.resize(size);
  return out;
}

}  // namespace qz::testing
