// Tile images of the running cave, recoloured by its colour scheme.
#pragma once

#include <cstdint>

namespace qz {

void LoadTileset(int32_t scheme);
void FreeTileset();

}  // namespace qz
