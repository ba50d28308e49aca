// Plainly temporary contents for pack entries whose source is not in assets/
// yet, so the game always has every entry in the right size and format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qz::packbuild {

struct StandIn {
  std::vector<uint8_t> bytes;
  std::string what;  // for the builder's list of stand-ins
};

// The stand-in for a picture, sound or font entry (directory name, upper
// case); nullopt for a name it does not know.
std::optional<StandIn> StandInFor(const std::string& name);

// A flat picture as the game's loader reads it (32-bit, top row first).
std::vector<uint8_t> FlatTga(int width, int height, uint32_t rgb);

}  // namespace qz::packbuild
