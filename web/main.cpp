// Quarvel Zint in the browser: the program on the page's host, keeping its
// files in the folder the page stores (web/site/worker.js).
#include "platform/files.hpp"
#include "platform/web_host.hpp"
#include "program.hpp"

int main() {
  qz::WebHost host;
  qz::SetProgramDirectory(host.UserDataFolder());
  return qz::RunProgram(host);
}
