// The smallest tile picture a tileset folder can hold: a 16 x 16 TGA of
// 32-bit pixels, all one colour.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qz::testing {

inline std::vector<uint8_t> TilePictureBytes(int side = 16,
                                             uint32_t bgra = 0xFF808080) {
  std::vector<uint8_t> b(18, 0);
  b[2] = 2;  // true colour, not run-length coded
  b[12] = static_cast<uint8_t>(side);
  b[14] = static_cast<uint8_t>(side);
  b[16] = 32;
  b[17] = 0x20;  // top row first
  for (int i = 0; i < side * side; ++i)
    for (int k = 0; k < 4; ++k)
      b.push_back(static_cast<uint8_t>(bgra >> (8 * k)));
  return b;
}

// `folder`/`name` holding `bytes`; the folder is made when missing.
inline void PutFile(const std::filesystem::path& folder,
                    const std::string& name,
                    const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qz::testing
