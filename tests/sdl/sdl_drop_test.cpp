// Files dropped on the SDL host's window, on SDL's window-less video
// driver: a file reaches the game with its path; dragged text is no file
// and goes (its copy freed, as the sanitizers' leak check sees).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/sdl_host.hpp"

namespace qz {
namespace {

void Push(Uint32 type, const char* text) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.drop.file = SDL_strdup(text);
  SDL_PushEvent(&e);
}

TEST(SdlHostDrop, AFileIsHandedOnWithItsPathAndTextIsNot) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlHost host;
  ASSERT_TRUE(host.OpenWindow("drop")) << host.LastError();
  Push(SDL_DROPTEXT, "a line of text");
  Push(SDL_DROPFILE, "/tmp/A Friend's Cave.LEV");
  std::vector<std::string> dropped;
  HostEvent e;
  for (int pass = 0; pass < 20; ++pass) {
    SDL_Delay(2);
    while (host.PollEvent(&e))
      if (e.type == HostEventType::kDropFile) dropped.push_back(e.path);
  }
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/A Friend's Cave.LEV"}));
  host.CloseWindow();
}

}  // namespace
}  // namespace qz
