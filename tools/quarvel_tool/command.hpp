// Subcommands of quarvel-tool register themselves, one file each.
#pragma once

#include <string>
#include <vector>

namespace qz::tool {

struct Command {
  const char* name;
  const char* summary;  // one line for the overview
  const char* help;     // the whole --help text
  int (*run)(const std::vector<std::string>& args);
};

// Static registration: each subcommand file holds one Registrar.
struct Registrar {
  explicit Registrar(const Command& command);
};

const std::vector<Command>& Commands();

}  // namespace qz::tool
