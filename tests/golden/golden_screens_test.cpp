// Golden frames of the whole program: the title, the help page and the cave
// editor, reached with keys at fixed virtual times from a fresh start.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frontend/program_run.hpp"
#include "game/view.hpp"
#include "golden.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

struct GoldenScreensTest : testing::ProgramRun {};

TEST_F(GoldenScreensTest, TitleHelpAndEditorLookAsRecorded) {
  // The animation counters live for the whole process; start them as a fresh
  // program finds them, whatever ran before in this one.
  anim.anim_tick = 0;
  for (auto* c : {&anim.hero_frame, &anim.run_frame, &anim.exit_frame,
                  &anim.diamond_frame, &anim.magic_frame, &anim.amoeba_frame,
                  &anim.square_frame, &anim.butterfly_frame, &anim.cover_frame,
                  &anim.bonus_frame})
    *c = 1;
  const std::map<uint32_t, std::string> shots = {
      {1500, "title"}, {2900, "help"}, {4900, "editor"}};
  host.AddKeyPress(2500, vk::kF1);
  host.AddKeyPress(3200, vk::kEscape, 27);
  host.AddKeyPress(4000, vk::kF12);
  host.AddEvent(4300, {HostEventType::kMouseMove, 0, false, 0, 200, 120});
  host.AddKeyPress(5200, vk::kEscape, 27);
  host.AddKeyPress(6000, vk::kEscape, 27);
  std::map<std::string, std::vector<uint16_t>> frames;
  watch = [&] {
    for (const auto& [time, name] : shots)
      if (host.Ticks() >= time && frames.count(name) == 0)
        frames[name] = host.last_frame();
  };
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> names;
  for (const auto& [time, name] : shots) names.push_back(name);
  testing::CheckGoldenFrames(names, frames);
}

}  // namespace
}  // namespace qz
