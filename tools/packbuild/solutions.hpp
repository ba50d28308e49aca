// The built-in solutions: every cave of assets/episodes with stored moves
// becomes a recording the game can play back, kept in a table of its own
// beside the pack so the pack's fixed entries stay as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/tiles.hpp"
#include "resources/recordings.hpp"

namespace qz::packbuild {

// The recording that `moves` (one character per scan after the hero has
// come in, as `quarvel-tool simulate --moves` takes them) make of `cave`,
// played from the clock reading `seed`.
Recording SolutionRecording(const CaveRecord& cave, int cave_number,
                            const std::string& moves, uint32_t seed);

// The .rec bytes of every cave with a .moves file under assets/episodes,
// episode by episode in directory order, caves in order. A map that does not
// import gives false and `error`.
bool BuildSolutionFiles(const std::filesystem::path& assets,
                        std::vector<std::vector<uint8_t>>* files,
                        std::string* error);

}  // namespace qz::packbuild
