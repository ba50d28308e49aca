// Where the whole program is, as a test on the virtual-time host sees it:
// the title's timer runs only in the menu, the scan timer only in a cave.
#pragma once

#include <cstdint>

#include "frontend/menu.hpp"
#include "game/session.hpp"
#include "platform/timer.hpp"

namespace qz::testing {

inline bool InMenu() {
  const SoftTimer& s = SoftTimerSlot(kTitleTimerSlot);
  return s.in_use != 0 && s.handler == &TitleTimer;
}
inline bool InGame() {
  const SoftTimer& s = SoftTimerSlot(slot::kScan);
  return s.in_use != 0 && s.handler == &ScanTick;
}
inline bool InState(uint8_t state) {
  return InGame() && session.game_state == state;
}
inline bool Playing() { return InState(kPlaying); }

}  // namespace qz::testing
