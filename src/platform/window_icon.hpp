// The game's icon as the window shows it. Its pixels are drawn at build time
// from assets/icons, the same art the desktop's icon files are made from.
#pragma once

#include <cstdint>

namespace qz {

struct WindowIcon {
  int side = 0;                    // square, in pixels
  const uint32_t* argb = nullptr;  // side * side pixels, 0xAARRGGBB, rows down
};

WindowIcon TheWindowIcon();

}  // namespace qz
