// The program's folder and whole-file access for the game's loose files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz {

// The folder the game reads its loose files from and writes into, ending
// with "/"; "" when the host knows no program path.
std::string ProgramDirectory();
// For tests and the tool: use this folder instead (must end with "/").
void SetProgramDirectory(std::string folder);

}  // namespace qz
