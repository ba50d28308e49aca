// The cave view: the animation and scroll handlers and one frame of the
// running cave under its status line.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/tiles.hpp"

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
// Every counter back to where a newly started program has it (the counters
// run on from cave to cave, and the uncovering follows one of them).
void ResetAnimationCounters();
// One whole frame of the running cave.
void DrawCaveView();

// Everything one frame shows, taken in one go under the cave lock so the
// tick thread's handlers never change it half-way through the drawing.
struct ViewState {
  uint8_t game_state = 0;
  uint8_t test_mode = 0;
  uint8_t flash = 0;
  bool replay_mark = false;   // a recording plays: "REPLAY" shows now
  bool practice = false;      // the game went back to a snapshot
  uint8_t practice_mark = 0;  // PracticeMark: a snapshot just taken or used
  int32_t cave_number = 1;
  int32_t lives = 0;
  int32_t score = 0;
  int32_t time_left = 0;
  int32_t diamonds_collected = 0;
  int32_t diamonds_needed = 0;
  int32_t diamond_value = 0;
  int32_t magic_wall_time = 0;
  int32_t bonus_flash = 0;
  int32_t scroll_x = 0;
  int32_t scroll_y = 0;

  int32_t anim_tick = 0;
  int32_t hero_frame = 1;
  int32_t exit_frame = 1;
  int32_t diamond_frame = 1;
  int32_t magic_frame = 1;
  int32_t amoeba_frame = 1;
  int32_t square_frame = 1;
  int32_t butterfly_frame = 1;
  int32_t cover_frame = 1;
  int32_t bonus_frame = 1;

  // The cells in sight: 21 x 15 from the top-left one at the scroll
  // position; a cell beyond the planes is marked not drawn.
  static constexpr int kColumns = 21;
  static constexpr int kRows = 15;
  TileCode tiles[kColumns][kRows] = {};
  uint8_t cover[kColumns][kRows] = {};
  bool inside[kColumns][kRows] = {};
};

// The snapshot of the session, the animation counters and the cells in
// sight. Takes CaveLock(); the caller must not hold it.
void TakeViewState(ViewState* view);

// The picture (1..81) a cell of tile `code` shows now; a code without a
// picture shows empty space.
int DisplayedImage(TileCode code, const ViewState& view);

// Draws the cells, the flash and the status line into the current target.
void DrawViewFrame(const ViewState& view);

}  // namespace qz
