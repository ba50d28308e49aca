#include "game/view.hpp"

#include "game/random.hpp"
#include "game/session.hpp"

namespace qz {

AnimationCounters anim;

namespace {

void Step(std::atomic<int32_t>& counter, int32_t last) {
  counter = counter >= last ? 1 : counter + 1;
}

void HeroStep() {
  switch (session.hero_mode) {
    case 0:
      anim.hero_frame = 3;
      if (RandomBelow(100) == 7) session.hero_mode = 1;
      if (RandomBelow(20) == 1) session.hero_mode = 2;
      break;
    case 1:
      anim.hero_frame = anim.hero_frame == 1 ? 2 : 1;
      if (RandomBelow(100) == 7) session.hero_mode = 0;
      if (RandomBelow(50) == 1) session.hero_mode = 2;
      break;
    case 2:
      anim.hero_frame = 4;
      session.hero_mode = 3;
      break;
    case 3:
      anim.hero_frame = 5;
      session.hero_mode = 4;
      break;
    case 4:
      anim.hero_frame = 4;
      session.hero_mode = 0;
      break;
    case 5:
      switch (session.direction) {
        case 4:
          session.facing = 4;
          anim.hero_frame = anim.run_frame + 5;
          break;
        case 2:
          session.facing = 2;
          anim.hero_frame = anim.run_frame + 11;
          break;
        case 1:
        case 3:
          anim.hero_frame = anim.run_frame + (session.facing == 4 ? 5 : 11);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void AnimationTick() {
  const int32_t t = anim.anim_tick += 1;
  if (t % 16 == 0) HeroStep();
  if (t % 4 == 0) Step(anim.run_frame, 6);
  if (t % 20 == 0) anim.exit_frame = anim.exit_frame == 1 ? 2 : 1;
  if (t % 5 == 0) Step(anim.diamond_frame, 8);
  if (t % 6 == 0) Step(anim.magic_frame, 4);
  if (t % 12 == 0) Step(anim.amoeba_frame, 4);
  if (t % 10 == 0) Step(anim.square_frame, 4);
  if (t % 7 == 0) Step(anim.butterfly_frame, 6);
  if (t % 4 == 0) Step(anim.cover_frame, 8);
  if (t % 4 == 0) Step(anim.bonus_frame, 10);
}

void ScrollTick() {
  // The cave's size changes at set-up, which holds the lock.
  std::lock_guard<std::mutex> lock(CaveLock());
  const int32_t max_x = (grid.width - 20) * 16;
  const int32_t max_y = (grid.height - 14) * 16;
  if (session.scroll_x < session.target_scroll_x && session.scroll_x < max_x)
    session.scroll_x += 1;
  if (session.scroll_x > session.target_scroll_x && session.scroll_x > 0)
    session.scroll_x -= 1;
  if (session.scroll_y < session.target_scroll_y && session.scroll_y < max_y)
    session.scroll_y += 1;
  if (session.scroll_y > session.target_scroll_y && session.scroll_y > 0)
    session.scroll_y -= 1;
}

// The picture of the cave comes with the view work; until then a pass draws
// nothing.
void DrawCaveView() {}

}  // namespace qz
