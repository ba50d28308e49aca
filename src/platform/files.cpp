#include "platform/files.hpp"

#include <unistd.h>

#include "platform/host.hpp"

namespace qz {
namespace {
std::string g_override;
bool g_overridden = false;
}  // namespace

std::string ProgramDirectory() {
  return g_overridden ? g_override : ProgramFolderFromHost();
}

std::string ProgramFolderFromHost() {
  Host& host = TheHost();
  const std::string exe = host.ExecutablePath();
  const auto slash = exe.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
  // An installed game lives in a folder its player may not write to; then
  // the loose files (scores, caves) go to the user's own data folder.
  if (!folder.empty() && ::access(folder.c_str(), W_OK) != 0) {
    std::string own = host.UserDataFolder();
    if (!own.empty()) return own;
  }
  return folder;
}

void SetProgramDirectory(std::string folder) {
  g_override = std::move(folder);
  g_overridden = true;
}

}  // namespace qz
