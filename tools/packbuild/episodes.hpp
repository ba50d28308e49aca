// The ten built-in episodes, from the text maps in assets/episodes/.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qz::packbuild {

// The episode file of pack entry `name` ("QUARVEL1.EPI"), from
// assets/episodes/QUARVEL1/A.map .. P.map, X1.map .. X4.map. A missing
// folder or map gets the default cave, noted in `stand_ins`; a map that does
// not import gives nullopt and `error`.
std::optional<std::vector<uint8_t>> BuildEpisodeEntry(
    const std::filesystem::path& assets, const std::string& name,
    std::vector<std::string>* stand_ins, std::string* error);

}  // namespace qz::packbuild
