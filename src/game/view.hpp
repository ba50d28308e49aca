// The cave view: the animation and scroll handlers and one frame of the
// running cave under its status line.
#pragma once

#include <atomic>
#include <cstdint>

namespace qz {

// Written only by AnimationTick on the tick thread, read by the drawing.
struct AnimationCounters {
  std::atomic<int32_t> anim_tick{0};
  std::atomic<int32_t> hero_frame{1};
  std::atomic<int32_t> run_frame{1};
  std::atomic<int32_t> exit_frame{1};
  std::atomic<int32_t> diamond_frame{1};
  std::atomic<int32_t> magic_frame{1};
  std::atomic<int32_t> amoeba_frame{1};
  std::atomic<int32_t> square_frame{1};
  std::atomic<int32_t> butterfly_frame{1};
  std::atomic<int32_t> cover_frame{1};
  std::atomic<int32_t> bonus_frame{1};
};
extern AnimationCounters anim;

void AnimationTick();
void ScrollTick();
// One whole frame of the running cave.
void DrawCaveView();

}  // namespace qz
