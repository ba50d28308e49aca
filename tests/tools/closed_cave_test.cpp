// A cave cut short by closing the game, at any moment of it, is kept as
// far as it went and plays back to exactly there: the game is closed (in a
// child, since the close ends the process) at moments from the cave's very
// first pass to the middle of a held key, a pause and the F11 question, and
// each recording is replayed by quarvel-tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "frontend/program_run.hpp"
#include "game/session.hpp"
#include "limited_child.hpp"
#include "resources/recording_files.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

using testing::InGame;
using testing::InState;
using testing::Playing;

struct ClosedCave : testing::ProgramRun {
  // The host's clock as the cave was first seen in each state.
  uint32_t cave_at = 0;
  uint32_t playing_at = 0;
  uint32_t state_at = 0;
  uint8_t last_state = 0xFF;
  bool closed = false;

  // Plays the first built-in episode's cave A with `keys` and closes the
  // window once `close_now` holds; true when the game ended through the
  // close, as it must.
  bool PlayAndClose(const std::function<void(ClosedCave&)>& keys,
                    const std::function<bool(ClosedCave&)>& close_now) {
    watch = [&] {
      const uint32_t now = host.Ticks();
      if (!InGame()) return;
      if (cave_at == 0) cave_at = now;
      if (playing_at == 0 && Playing()) playing_at = now;
      if (session.game_state != last_state) {
        last_state = session.game_state;
        state_at = now;
      }
      if (!closed && close_now(*this)) {
        closed = true;
        HostEvent close;
        close.type = HostEventType::kClose;
        host.AddEvent(now, close);
      }
    };
    host.SetTimeLimit(5 * testing::kMinute);
    When(testing::InMenu, vk::kSpace);
    keys(*this);
    Run();
    return false;  // the close exits the process; coming back is a fault
  }
  uint32_t Since(uint32_t at) { return at == 0 ? 0 : host.Ticks() - at; }
};

TEST_F(ClosedCave, AtAnyMomentReplaysToExactlyWhereItWasLeft) {
  if (!std::filesystem::exists(testing::ToolPath()))
    GTEST_SKIP() << "no " << testing::ToolPath();
  using Keys = std::function<void(ClosedCave&)>;
  using CloseWhen = std::function<bool(ClosedCave&)>;
  const Keys none = [](ClosedCave&) {};
  const Keys walk = [](ClosedCave& t) {
    t.When(Playing, vk::kRight, 0, 2500);
    t.When(Playing, vk::kDown, 0, 1300);
  };
  const struct {
    const char* name;
    Keys keys;
    CloseWhen close_now;
  } cases[] = {
      {"at the cave's first pass", none, [](ClosedCave&) { return true; }},
      {"while it uncovers", none,
       [](ClosedCave& t) { return t.Since(t.cave_at) >= 333; }},
      {"as the hero comes in", none, [](ClosedCave&) { return Playing(); }},
      {"in the middle of a held key", walk,
       [](ClosedCave& t) {
         return Playing() && t.Since(t.playing_at) >= 1517;
       }},
      {"a game second after the keys", walk,
       [](ClosedCave& t) {
         return Playing() && t.Since(t.playing_at) >= 5203;
       }},
      {"in a pause",
       [](ClosedCave& t) {
         t.When(Playing, vk::kRight, 0, 700);
         t.When(Playing, vk::kPause);
       },
       [](ClosedCave& t) {
         return InState(kPaused) && t.Since(t.state_at) >= 2711;
       }},
      {"at the F11 question", [](ClosedCave& t) { t.When(Playing, vk::kF11); },
       [](ClosedCave& t) {
         return InState(kConfirmEnd) && t.Since(t.state_at) >= 409;
       }},
  };
  const std::string file = RecordingsFolder() + LastGameFileName(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file);
    EXPECT_EQ(testing::RunLimited(
                  [&] {
                    PlayAndClose(c.keys, c.close_now);
                    return false;
                  },
                  60),
              "")
        << "the close did not end the game in order";
    Recording kept;
    ASSERT_EQ(LoadRecordingFile(file, &kept), "");
    EXPECT_EQ(kept.end, RecordingEnd::kLeft);
    const testing::ToolRun replay =
        testing::RunTool("replay --check '" + file + "'");
    EXPECT_EQ(replay.status, 0) << replay.out;
    EXPECT_NE(replay.out.find("\"matches\": true"), std::string::npos)
        << replay.out;
  }
}

}  // namespace
}  // namespace qz
