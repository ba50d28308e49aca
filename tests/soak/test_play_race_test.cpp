// The end of a test play, cut down to the moment that matters: the game's
// scroll handler is under way on the timer thread when the session frees
// its slot, and the editor at once loads its cave into the grid the
// handler reads. The handler is held until the free has begun, so the two
// meet on every run. In the ordinary run the test sees the handler finished
// when the free returns; under ThreadSanitizer (tests/soak/run_tsan.sh) any
// unguarded write of the cave is reported as well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "editor/editor.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/headless_host.hpp"
#include "platform/timer.hpp"
#include "resources/cave_files.hpp"
#include "resources/images.hpp"

namespace qz {
namespace {

std::atomic<int> g_stage{0};  // 1: in the handler, 2: the free has begun
std::atomic<bool> g_scrolled{false};

void HeldScroll() {
  int expected = 0;
  g_stage.compare_exchange_strong(expected, 1);
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (g_stage.load() != 2 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::yield();
  // Long enough for a free that does not wait to return and the editor
  // to write the cave before the scroll reads its size.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ScrollTick();
  g_scrolled = true;
}

TEST(ThreadSoak, TestPlayEndsWhileTheScrollHandlerRuns) {
  HeadlessHost host(HeadlessHost::Clock::kReal);
  InstallHost(&host);
  host.SetRecordSound(false);
  const Episode kept = episode;
  for (CaveRecord& r : episode.caves) {
    r.width = 30;
    r.height = 20;
  }
  ASSERT_EQ(StartTickClock(512), timer_code::kOk);
  g_stage = 0;
  g_scrolled = false;
  SetSoftTimer(slot::kScroll, 10, &HeldScroll);
  EnableSoftTimer(slot::kScroll, true);
  while (g_stage.load() != 1) std::this_thread::yield();
  g_stage = 2;
  EXPECT_EQ(FreeSoftTimer(slot::kScroll), timer_code::kOk);
  EXPECT_TRUE(g_scrolled) << "the free returned with the handler still running";
  LoadWorkingCave(1);
  EXPECT_EQ(grid.width, 30);
  EXPECT_EQ(StopTickClock(), timer_code::kOk);
  FreeTileset();
  episode = kept;
  InstallHost(nullptr);
}

}  // namespace
}  // namespace qz
