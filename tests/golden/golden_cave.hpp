// A cave played for golden frames: a virtual-time host at a fixed time of
// day with the screen, the font and the sounds up, the built-in tiles, the
// view's counters at their start, and everything put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/listings.hpp"
#include "resources/pack_loaders.hpp"
#include "test_host.hpp"

namespace qz::testing {

struct GoldenCaveRun {
  ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;
  const FileList saved_episodes = listings.episodes;
  const FileList saved_tilesets = listings.tilesets;

  explicit GoldenCaveRun(const CaveRecord& cave) {
    host.SetStartTimeOfDay(12 * 3600 * 1000);
    host.SetRecordSound(false);
    host.SetTimeLimit(60 * 1000);
    EXPECT_TRUE(StartDevices());
    EXPECT_TRUE(LoadFont());
    LoadSounds();
    listings.episodes.entries = {{"QUARVEL1", "*QUARVEL1.EPI", 1}};
    listings.selected_episode = 1;
    listings.tilesets.entries.clear();
    episode.Cave(1) = cave;
    for (auto* c : {&anim.hero_frame, &anim.run_frame, &anim.exit_frame,
                    &anim.diamond_frame, &anim.magic_frame, &anim.amoeba_frame,
                    &anim.square_frame, &anim.butterfly_frame,
                    &anim.cover_frame, &anim.bonus_frame})
      *c = 1;
    anim.anim_tick = 0;
    // Nothing left over from an earlier run may steer this one.
    session.hero_mode = 0;
    input = InputState{};
    EXPECT_EQ(StartTickClock(512), 0);
  }
  ~GoldenCaveRun() {
    StopTickClock();
    ReleaseSoundCopies();
    FreeFont();
    StopDevices();
    listings.episodes = saved_episodes;
    listings.tilesets = saved_tilesets;
  }
  GoldenCaveRun(const GoldenCaveRun&) = delete;
  GoldenCaveRun& operator=(const GoldenCaveRun&) = delete;

  // Plays cave 1 of the episode until the steps given to the host's pump
  // leave it.
  void Play() {
    session.cave_number = 1;
    PlayCaves(1, false);
  }
};

}  // namespace qz::testing
