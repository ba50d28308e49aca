#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "command.hpp"
#include "file_kinds.hpp"

// The build gives the project's version.
#ifndef QZ_VERSION
#define QZ_VERSION "0"
#endif

namespace qz::tool {
namespace {
// The list is created on first use, so registrars in different source files may be constructed in
// any order.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}
}  // namespace

Registrar::Registrar(const Command& command) { Registry().push_back(command); }

const std::vector<Command>& Commands() {
  auto& commands = Registry();
  // Sorting by name makes the listing independent of the order of registration.
  std::sort(commands.begin(), commands.end(),
            [](const Command& a, const Command& b) {
              return std::strcmp(a.name, b.name) < 0;
            });
  return commands;
}

}  // namespace qz::tool

namespace {

void PrintOverview(FILE* out) {
  std::fprintf(out,
               "quarvel-tool: the cave maker's companion to Quarvel Zint\n\n"
               "usage: quarvel-tool COMMAND [ARGS...]\n"
               "       quarvel-tool COMMAND --help\n"
               "       quarvel-tool --version\n\ncommands:\n");
  for (const auto& c : qz::tool::Commands())
    std::fprintf(out, "  %-14s %s\n", c.name, c.summary);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintOverview(stderr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintOverview(stdout);
    return 0;
  }
  if (name == "--version") {
    std::printf("quarvel-tool %s\n", QZ_VERSION);
    return 0;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  for (const auto& c : qz::tool::Commands()) {
    if (name != c.name) continue;
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
      std::fputs(c.help, stdout);
      return 0;
    }
    // A command refuses what it cannot hold; should anything still run out
    // of memory, say so rather than abort.
    try {
      return c.run(args);
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "quarvel-tool %s: out of memory\n", c.name);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quarvel-tool %s: %s\n", c.name, e.what());
    }
    return 1;
  }
  std::fprintf(stderr, "quarvel-tool: unknown command '%s' (try --help)\n",
               qz::tool::Shown(name).c_str());
  return 2;
}
