// Writes a 320x240 RGB565 frame of the game as a PNG picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz::tool {

// `pixels` holds 320 x 240 RGB565 values, rows packed. False (with
// `error` saying why) when the file could not be written.
bool WriteFramePng(const std::string& path, const std::vector<uint16_t>& pixels,
                   std::string* error);

}  // namespace qz::tool
