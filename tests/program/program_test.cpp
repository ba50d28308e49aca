// The whole program's start-up and shut-down order on the headless host.
#include "program.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/session.hpp"
#include "platform/headless_host.hpp"
#include "platform/mixer.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

// A headless host that writes down the calls that bring the machine up and
// down, in order (and on stderr too when a child process must tell).
class RecordingHost : public HeadlessHost {
 public:
  std::vector<std::string> calls;
  bool echo = false;
  bool window_fails = false;

  // The print comes before the move, since the string may no longer hold its text once moved into
  // `calls`.
  void Note(std::string call) {
    if (echo) std::fprintf(stderr, "[%s]\n", call.c_str());
    calls.push_back(std::move(call));
  }
  // The attempt is noted even when it fails, and a failing window never reaches the headless
  // host's own OpenWindow.
  bool OpenWindow(const std::string& title) override {
    Note("OpenWindow " + title);
    return !window_fails && HeadlessHost::OpenWindow(title);
  }
  void CloseWindow() override {
    Note("CloseWindow");
    HeadlessHost::CloseWindow();
  }
  void ShowCursor(bool shown) override {
    Note(shown ? "ShowCursor" : "HideCursor");
    HeadlessHost::ShowCursor(shown);
  }
  uint32_t StartPeriodic(PeriodicCallback callback) override {
    Note("StartPeriodic");
    return HeadlessHost::StartPeriodic(callback);
  }
  bool StopPeriodic(uint32_t id) override {
    Note("StopPeriodic");
    return HeadlessHost::StopPeriodic(id);
  }
  bool OpenAudio(AudioCallback callback) override {
    Note("OpenAudio");
    return HeadlessHost::OpenAudio(callback);
  }
  void CloseAudio() override {
    Note("CloseAudio");
    HeadlessHost::CloseAudio();
  }
  // The theme has a single copy, so releasing all the copies adds one StopTheme note and not
  // several. Every call is still passed on to the host's own log, noted or not.
  void RecordSound(const SoundCall& call) override {
    // The cave's end stops every copy too; the shut-down's stop comes after
    // the clock.
    if (call.action == SoundAction::kStop && call.sound == snd::kTheme &&
        !TickClockRunning())
      Note("StopTheme");
    HeadlessHost::RecordSound(call);
  }
  std::string LastError() override {
    return window_fails ? "no display: none here" : "";
  }
};

// The tick at which Escape or the close request arrives, well inside the 60000 ms time limit the
// tests set.
constexpr uint32_t kEndAt = 3000;

TEST(Program, StartsAndEndsInOrderWithExitCodeZero) {
  RecordingHost host;
  host.SetTimeLimit(60 * 1000);
  host.AddKeyPress(kEndAt,
                   vk::kEscape);  // leaves the main menu, and so the program
  bool theme_started = false;
  // Starts the theme at the first pump that finds the clock running, so the shut-down has a
  // playing voice to stop. The flag keeps later pumps from starting it again.
  host.SetOnPump([&] {
    if (!theme_started && TickClockRunning()) {
      PlaySoundCopy(snd::kTheme, 1, 0, -1, true);
      theme_started = true;
    }
  });
  EXPECT_EQ(RunProgram(host), 0);
  // The host is a local of this test, so it is uninstalled before it goes out of scope.
  InstallHost(nullptr);
  // Without this check, the last one below would also pass if the theme had never played.
  EXPECT_TRUE(theme_started);
  const std::vector<std::string> want = {
      "OpenWindow Quarvel Zint",
      "HideCursor",
      "OpenAudio",
      "StartPeriodic",
      "StopPeriodic",
      "StopTheme",
      "CloseAudio",
      "ShowCursor",
      "CloseWindow",
  };
  EXPECT_EQ(host.calls, want);
  // Reaching kEndAt shows that the program ran until the key press and did not end early.
  EXPECT_GE(host.Ticks(), kEndAt);
  EXPECT_GT(host.frames_presented(), 0u);
  EXPECT_FALSE(host.window_open());
  EXPECT_FALSE(MixerVoicePlaying(snd::kTheme, 1));
}

TEST(Program, NoWindowSaysWhyAndEndsWithOne) {
  RecordingHost host;
  host.window_fails = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(host), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  InstallHost(nullptr);
  EXPECT_NE(err.find("no display: none here"), std::string::npos) << err;
  // A window that failed to open is not closed, and the cursor, audio and timer are never touched.
  EXPECT_EQ(host.calls, std::vector<std::string>{"OpenWindow Quarvel Zint"});
}

TEST(ProgramDeathTest, ClosingTheWindowShutsDownInOrderAndExitsZero) {
  // In this style the child runs the test binary afresh, so it does not inherit threads or state
  // from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The body runs in a child process, whose `calls` the parent cannot see, so the order is read
  // from the echoed lines. The pattern lets other lines, such as StopTheme, come between
  // StopPeriodic and CloseAudio, but none between the other steps. It must end at CloseWindow, so
  // a printed "[returned]" fails the match, just as exit code 3 fails the check for 0.
  EXPECT_EXIT(
      {
        RecordingHost host;
        host.echo = true;
        host.SetTimeLimit(60 * 1000);
        HostEvent close;
        close.type = HostEventType::kClose;
        host.AddEvent(kEndAt, close);
        RunProgram(host);
        std::fprintf(stderr, "[returned]\n");
        std::exit(3);  // the close must not come back here
      },
      ::testing::ExitedWithCode(0),
      "StartPeriodic\\]\n\\[StopPeriodic\\]\n(.|\n)*\\[CloseAudio\\]\n\\["
      "ShowCursor\\]\n"
      "\\[CloseWindow\\]\n$");
}

}  // namespace
}  // namespace qz
