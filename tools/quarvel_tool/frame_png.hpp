// Writes pictures as PNG files: a 320x240 RGB565 frame of the game, or any
// picture of 8-bit RGB rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz::tool {

// `rgb` holds `width` x `height` pixels of three bytes, rows packed. The
// file is written through the game's atomic save: whole or not at all, a
// pipe or a link named like it replaced rather than written into. False
// (with `error` saying why) when it could not be written.
bool WriteRgbPng(const std::string& path, int width, int height,
                 const std::vector<uint8_t>& rgb, std::string* error);

// `pixels` holds 320 x 240 RGB565 values, rows packed.
bool WriteFramePng(const std::string& path, const std::vector<uint16_t>& pixels,
                   std::string* error);

}  // namespace qz::tool
