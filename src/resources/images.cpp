#include "resources/images.hpp"

namespace qz {

// Pictures come with the image work; until then a cave has no tile images.
void LoadTileset(int32_t) {}
void FreeTileset() {}

}  // namespace qz
