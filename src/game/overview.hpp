// The whole cave at a glance: Tab in a cave shows every cell of it at once,
// each drawn from its own picture shrunk to fit the screen, the hero's place
// marked and the part the normal view shows outlined. The cave stands still
// meanwhile, every one of its clocks held where it was, so it goes on from
// the same moment as if nobody had looked.
#pragma once

#include <cstdint>

#include "platform/window.hpp"

namespace qz {

struct ViewState;

inline constexpr int kWholeCaveKey = vk::kTab;

bool OverviewShowing();
// The key of this loop pass, before the cave's own key handling: Tab opens
// the overview (in a cave that is under way) and Tab or Esc closes it.
// While it shows only F12 goes on to the cave (leaving the cave from
// anywhere). True when the key was used up here. Call without CaveLock().
bool OverviewKey(int32_t key);
// The cave has ended (or starts again): the overview goes with it.
void ForgetOverview();
// One whole frame of the overview of the running cave.
void DrawOverview();

// Where the overview puts the cave: cells of `cell` pixels, the first at
// (x, y) of the screen; with room above the cave the status line shows.
struct OverviewLayout {
  int32_t cell = 16;
  int32_t x = 0;
  int32_t y = 0;
  bool status_line = true;
};
OverviewLayout LayOutOverview(int32_t width, int32_t height);

}  // namespace qz
