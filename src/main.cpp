// Quarvel Zint: the game on SDL. It takes no command-line arguments.
#include "platform/sdl_host.hpp"
#include "program.hpp"

int main() {
  qz::SdlHost host;
  return qz::RunProgram(host);
}
