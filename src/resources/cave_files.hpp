// Episode files ("*.EPI") and cave files ("*.LEV") on disk, and the loading
// of the episode the game plays. The byte layout is in cave_format.hpp.
#pragma once

#include <string>

#include "base/cave_format.hpp"
#include "base/tiles.hpp"

namespace qz {

// `name` is a file of the program folder (any case), "*" + an internal
// episode's pack name, or a path holding a "/" (a file opened from
// elsewhere). On failure the episode in memory is unchanged.
std::string LoadEpisode(const std::string& name);
// The same for any path, into any episode; unchanged on failure.
std::string LoadEpisodeFile(const std::string& path, Episode* episode);
// Reads a cave file (full path) into `record`; unchanged on failure.
std::string LoadCaveFile(const std::string& path, CaveRecord* record);
// Atomic saves; false when the file could not be written (any earlier file
// stays whole).
bool SaveEpisodeFile(const std::string& path, const Episode& episode);
bool SaveCaveFile(const std::string& path, const CaveRecord& record);

}  // namespace qz
