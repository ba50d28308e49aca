// The SDL host with a pad SDL makes up itself (a virtual controller), on
// SDL's window-less video driver: plugged in, pressed and pulled out, it
// must give the game's key events as the shared pad map says.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/pad_map.hpp"
#include "platform/sdl_host.hpp"

namespace qz {
namespace {

PadContext InACave() { return PadContext::kCave; }

// "down 32" and so on: what the host handed on over a few passes.
std::string Drain(SdlHost& host) {
  std::string out;
  HostEvent e;
  for (int pass = 0; pass < 20; ++pass) {
    SDL_Delay(2);
    while (host.PollEvent(&e)) {
      if (e.type == HostEventType::kKeyDown)
        out += "down " + std::to_string(e.key) + ' ';
      if (e.type == HostEventType::kKeyUp)
        out += "up " + std::to_string(e.key) + ' ';
      if (e.type == HostEventType::kChar)
        out += "char " + std::to_string(e.ch) + ' ';
    }
  }
  return out;
}

TEST(SdlHostPads, AVirtualPadIsHeardLetsGoWithTheFocusAndWhenPulledOut) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // asked for, so the host accepts it
  SdlHost host;
  ASSERT_TRUE(host.OpenWindow("pads")) << host.LastError();
  SetPadContextSource(&InACave);
  // The pads start once the first frame is out, so the title never waits
  // for them.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  const std::vector<uint16_t> black(320 * 240);
  host.Present(black.data(), 320 * 2);
  EXPECT_EQ(Drain(host), "");
  ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);

  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  if (!SDL_IsGameController(index)) {
    SDL_JoystickDetachVirtual(index);
    GTEST_SKIP() << "this SDL gives virtual pads no controller mapping";
  }
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(Drain(host), "");  // plugged in: no key yet

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(Drain(host), "down 32 char 32 ");
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 8000);
  EXPECT_EQ(Drain(host), "");  // inside the dead zone
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_EQ(Drain(host), "down 39 ");
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  EXPECT_EQ(Drain(host), "down 19 ");

  // Another window takes the focus: the pad lets go and is not heard until
  // it comes back; a button held meanwhile counts once pressed anew.
  SDL_Event focus;
  SDL_zero(focus);
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  EXPECT_EQ(Drain(host), "up 39 up 32 up 19 ");
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0);
  EXPECT_EQ(Drain(host), "");
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
  EXPECT_EQ(Drain(host), "");
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 31000);
  const std::string again = Drain(host);
  EXPECT_NE(again.find("down 32 char 32"), std::string::npos) << again;
  EXPECT_NE(again.find("down 19"), std::string::npos) << again;
  EXPECT_NE(again.find("down 39"), std::string::npos) << again;

  // Pulled out with A, Start and the stick held: every key goes up.
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  // In whatever order SDL reports the going, each key goes up once.
  std::vector<std::string> released;
  std::string rest = Drain(host);
  for (size_t at;
       (at = rest.find(' ', rest.find(' ') + 1)) != std::string::npos;
       rest.erase(0, at + 1))
    released.push_back(rest.substr(0, at));
  std::sort(released.begin(), released.end());
  EXPECT_EQ(released, (std::vector<std::string>{"up 19", "up 32", "up 39"}));

  SetPadContextSource(nullptr);
  host.CloseWindow();
}

// The mapping file SDL_GAMECONTROLLERCONFIG_FILE names is read by the game
// and handed to SDL; named as a FIFO (or anything but a regular file) it is
// passed over with a word instead of stopping the game after its first
// frame. The alarm fails the test should the pads' start wait.
TEST(SdlHostPads, TheNamedMappingFileIsReadByTheGameNeverFromAPipe) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  char tmpl[] = "/tmp/qz-pads-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string fifo = dir + "/fifo.txt", file = dir + "/mine.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const char* guid = "03000000aa0000001100000001000000";
  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fprintf(out, "%s,Made Up Pad,a:b0,b:b1,platform:Linux,\n", guid);
  std::fclose(out);
  for (const std::string& named : {fifo, file}) {
    SCOPED_TRACE(named);
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", named.c_str(), 1);
    ::alarm(20);
    {
      SdlHost host;
      ASSERT_TRUE(host.OpenWindow("pads")) << host.LastError();
      const std::vector<uint16_t> black(320 * 240);
      host.Present(black.data(), 320 * 2);
      Drain(host);
      ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
      char* mapping =
          SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
      EXPECT_EQ(mapping != nullptr, named == file);
      SDL_free(mapping);
      host.CloseWindow();
    }
    ::alarm(0);
  }
  unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
  ::unlink(fifo.c_str());
  ::unlink(file.c_str());
  ::rmdir(dir.c_str());
}

// SDL counts its started subsystems without a lock, so the audio starts
// on the thread that asks for it, as the pads and the video do; only the
// device itself is looked for on a thread of its own.
void Silence(float*, int, int) {}
TEST(SdlHostAudio, StartsOnTheCallersThread) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    SdlHost host;
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ASSERT_TRUE(host.OpenAudio(&Silence));
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    host.CloseAudio();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  }
  // So a driver that cannot start says so to the caller, at once.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    SdlHost host;
    EXPECT_FALSE(host.OpenAudio(&Silence));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace qz
