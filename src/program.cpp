#include "program.hpp"

#include <cstdio>
#include <cstdlib>

#include "frontend/menu.hpp"
#include "frontend/open_file.hpp"
#include "frontend/startup.hpp"
#include "game/random.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/host.hpp"
#include "platform/pad_map.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/pack.hpp"
#include "resources/recording_files.hpp"

namespace qz {
namespace {

constexpr char kTitle[] = "Quarvel Zint";
constexpr int kTickRate = 512;  // 1000 / 512 gives the 1 ms tick

bool g_window_open = false;

// Whatever is still held when the process ends another way than through
// the shut-down goes here too; on the usual path everything is gone already.
void ReleasePass() {
  ReleaseSoundCopies();
  StopSoundDevice();
  StopDevices();
}

// A pad's buttons mean different keys on different screens; the hosts ask
// here, at each press, where the game is.
PadContext WhereThePadIs() {
  if (session.in_cave != 0)
    return session.game_state == kConfirmEnd ? PadContext::kCaveQuestion
                                             : PadContext::kCave;
  if (menu.request == MenuRequest::kEditor || menu.naming)
    return PadContext::kOther;
  switch (menu.screen) {
    case menu_screen::kHelp:
      return PadContext::kHelp;
    case menu_screen::kEpisodes:
    case menu_screen::kTilesets:
      return PadContext::kBrowser;
    default:
      // The high scores and credits the title shows by itself take any
      // key as the title's own.
      return PadContext::kTitle;
  }
}

// Every cave played is kept; a recording that cannot be written is simply
// not kept.
void KeepCave(const Recording& recording) { KeepRecording(recording); }
const RecordingSink kFolderSink{&BeginLastGame, &KeepCave};

void CloseRequested() {
  TapAbandon();
  ShutDownProgram();
  std::fflush(nullptr);
  std::exit(0);
}

// The same shut-down when the window system is gone, so the cave's recording
// is kept, but the end is a failure the player is told of in one line. Not
// std::exit: the window system's library may be in the middle of a call.
void DisplayGone() {
  static bool once = false;
  if (!once) {
    once = true;
    TapAbandon();
    ShutDownProgram();
    std::fputs("quarvel-zint: the display went away; the game has ended\n",
               stderr);
  }
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

void ShutDownProgram() {
  EndPackPrefetch();
  StopTickClock();
  ReleaseSoundCopies();
  StopDevices();
  SetPauseTarget(nullptr);
  SetPadContextSource(nullptr);
  SetDropFilter(nullptr);
  if (g_window_open) {
    ShowMouseCursor();
    CloseGraphicsWindow();
    g_window_open = false;
  }
  ReleasePass();
}

int RunProgram(Host& host) {
  InstallHost(&host);
  RandomizeSeed();
  // Opening the window is mostly waiting on the window system; the pack's
  // sounds and title picture unpack meanwhile, so the title comes sooner.
  PrefetchStartupEntries();
  if (OpenGraphicsWindow(kTitle, 0) != 0) {
    EndPackPrefetch();
    const std::string why = host.LastError();
    std::fprintf(stderr,
                 "quarvel-zint: the game window could not be opened%s%s\n",
                 why.empty() ? "" : ": ", why.c_str());
    return 1;
  }
  g_window_open = true;
  SetCloseHandler(&CloseRequested);
  SetDisplayGoneHandler(&DisplayGone);
  HideMouseCursor();
  if (!StartDevices()) {
    std::fprintf(stderr, "quarvel-zint: the display could not be started\n");
    ShutDownProgram();
    return 1;
  }
  SetPauseTarget(&session.game_state);
  SetPadContextSource(&WhereThePadIs);
  SetDropFilter(&AcceptDrop);
  const bool loaded = LoadStartupResources();
  EndPackPrefetch();
  if (!loaded) {
    ShutDownProgram();
    SetCloseHandler(nullptr);
    SetDisplayGoneHandler(nullptr);
    return 1;
  }
  StartTickClock(kTickRate);
  SetRecordingSink(&kFolderSink);
  RunMainMenu();
  SetRecordingSink(nullptr);
  ShutDownProgram();
  SetCloseHandler(nullptr);
  SetDisplayGoneHandler(nullptr);
  return 0;
}

}  // namespace qz
