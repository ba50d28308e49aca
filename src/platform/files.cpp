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

namespace {
std::string ExecutableFolder(Host& host) {
  const std::string exe = host.ExecutablePath();
  const auto slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}
}  // namespace

std::string ProgramFolderFromHost() {
  Host& host = TheHost();
  const std::string folder = ExecutableFolder(host);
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

void UseHostProgramDirectory() {
  g_override.clear();
  g_overridden = false;
}

std::vector<std::string> ReadingFolders() {
  if (g_overridden) return {g_override};
  Host& host = TheHost();
  std::vector<std::string> folders;
  for (std::string folder : {host.UserDataFolder(), ExecutableFolder(host)}) {
    if (folder.empty()) continue;
    if (folder.back() != '/') folder += '/';
    bool known = false;
    for (const std::string& f : folders) known = known || f == folder;
    if (!known) folders.push_back(std::move(folder));
  }
  // A host that knows neither still reads from where it writes.
  if (folders.empty()) folders.push_back(ProgramFolderFromHost());
  return folders;
}

std::string ResolveReadableNoCase(const std::string& name) {
  for (const std::string& folder : ReadingFolders()) {
    const std::string found = FindFileNoCase(folder, name);
    if (!found.empty()) return folder + found;
  }
  return ResolveFileNoCase(ProgramDirectory(), name);
}

}  // namespace qz
