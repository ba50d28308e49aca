// The two threads together: the game on real time with the real timer
// thread, an audio thread pulling the mixer, random keys and the display
// coming and going. Disabled in the ordinary run; tests/soak/run_tsan.sh
// runs it under ThreadSanitizer for QZ_SOAK_SECONDS (20 by default).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "game/overview.hpp"
#include "game/practice.hpp"
#include "game/session.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/headless_host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/cave_files.hpp"
#include "resources/pack_loaders.hpp"

namespace qz {
namespace {

// atoi gives 0 for text that is not a number, so unusable, zero and negative settings all fall
// back to 20 seconds, while "5" gives 5000.
uint32_t SoakMillis() {
  const char* s = std::getenv("QZ_SOAK_SECONDS");
  const int seconds = s != nullptr ? std::atoi(s) : 20;
  return static_cast<uint32_t>(seconds > 0 ? seconds : 20) * 1000u;
}

TEST(ThreadSoak, DISABLED_RandomKeysOnRealTime) {
  HeadlessHost host(HeadlessHost::Clock::kReal);
  InstallHost(&host);
  host.SetRecordSound(false);
  OpenGraphicsWindow("soak", 0);
  ASSERT_TRUE(StartDevices());
  SetPauseTarget(&session.game_state);
  LoadSounds();
  LoadFont();
  LoadEpisode("*QUARVEL1.EPI");
  ASSERT_EQ(StartTickClock(512), 0);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    while (!stop.load()) {
      host.RenderAudio(1024, 48000);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  const uint32_t end_at = host.Ticks() + SoakMillis();
  std::mt19937 random(12345);
  const int keys[] = {
      vk::kLeft,     vk::kUp,      vk::kRight,        vk::kDown,  vk::kSpace,
      vk::kLeft,     vk::kRight,   vk::kPause,        vk::kF11,   'N',
      vk::kDown,     vk::kEscape,  vk::kSpace,        vk::kSpace, vk::kUp,
      kWholeCaveKey, kSnapshotKey, kBackToSnapshotKey};
  uint32_t next_key = 0;
  bool ending = false;
  host.SetOnPump([&] {
    const uint32_t now = host.Ticks();
    if (now >= end_at) {
      if (!ending) host.AddKeyPress(now, vk::kF12);
      ending = true;
      return;
    }
    if (now < next_key) return;
    next_key = now + 20 + random() % 200;
    const int pick = static_cast<int>(random() % 40);
    if (pick == 0) {
      HostEvent lost;
      lost.type = HostEventType::kDisplayLost;
      HostEvent back;
      back.type = HostEventType::kDisplayBack;
      host.AddEvent(now, lost);
      host.AddEvent(now + 50, back);
      return;
    }
    host.AddKeyPress(now, keys[pick % std::size(keys)], 0, 30 + random() % 400);
  });

  int games = 0;
  while (host.Ticks() < end_at) {
    session.cave_number = 1;
    PlayCaves(1, false);
    ++games;
  }
  stop = true;
  audio.join();
  EXPECT_EQ(StopTickClock(), 0);
  ReleaseSoundCopies();
  SetPauseTarget(nullptr);
  StopDevices();
  CloseGraphicsWindow();
  InstallHost(nullptr);
  EXPECT_GE(games, 1);
  EXPECT_GT(host.frames_presented(), 100u);
}

}  // namespace
}  // namespace qz
