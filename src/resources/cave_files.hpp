// Episode files ("*.EPI") and cave files ("*.LEV"): a signature, a packed
// length and a packed stream of the records.
#pragma once

#include <string>

#include "game/tiles.hpp"

namespace qz {

inline constexpr char kEpisodeSignature[] = "QUARVELZINTEPIS1";
inline constexpr char kCaveSignature[] = "QUARVELZINTCAVE1";

// Status texts (15 characters) of the loaders; "" means loaded.
inline constexpr char kWrongFormat[] = " WRONG FORMAT  ";
inline constexpr char kFailed[] = "     FAILED    ";

// `name` is a file of the program folder or "*" + an internal episode's
// pack name. On failure the episode in memory is unchanged.
std::string LoadEpisode(const std::string& name);
// Reads a cave file (full path) into `record`; unchanged on failure.
std::string LoadCaveFile(const std::string& path, CaveRecord* record);
// Atomic saves; false when the file could not be written (any earlier file
// stays whole).
bool SaveEpisodeFile(const std::string& path, const Episode& episode);
bool SaveCaveFile(const std::string& path, const CaveRecord& record);

}  // namespace qz
