// Text maps ("*.MAP"): a cave written as keyword lines and a character
// matrix, imported into a CaveRecord.
#pragma once

#include <string>
#include <string_view>

#include "base/tiles.hpp"

namespace qz {

// Status texts of the import; "" means imported.
inline constexpr char kMapMatrixUnfinished[] = "LOAD MAP MATRIX";
inline constexpr char kMapDataError[] = "  DATA ERROR   ";

// Imports ProgramDirectory() + `file_name`. On failure `destination` is
// left as it was.
std::string ImportTextMap(const std::string& file_name,
                          CaveRecord* destination);
// The same for a file anywhere (the tool and the pack builder use it).
std::string ImportTextMapFile(const std::string& path, CaveRecord* destination);
// The same for text already in memory; only the unfinished matrix fails.
std::string ImportTextMapText(std::string_view text, CaveRecord* destination);

// The tile a matrix character stands for (75, empty, for anything unknown).
TileCode TextMapTile(char c);

}  // namespace qz
