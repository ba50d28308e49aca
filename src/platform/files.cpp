#include "platform/files.hpp"

#include <sys/stat.h>

#include <cerrno>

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

bool IsPortable(const std::string& folder) {
  struct stat st;
  return !folder.empty() &&
         ::stat((folder + kPortableMarker).c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

std::string ProgramFolderFromHost() {
  Host& host = TheHost();
  const std::string folder = ExecutableFolder(host);
  if (IsPortable(folder)) return folder;
  const std::string own = WithSlash(host.UserDataFolder());
  if (own.empty()) return folder;
  // Made on first use; should that fail, the saves fail and say so.
  MakeFolders(own);
  return own;
}

std::string UserDataFolderFrom(const char* xdg_data_home, const char* home) {
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/')
    return WithSlash(xdg_data_home) + "quarvel-zint/";
  if (home != nullptr && home[0] == '/')
    return WithSlash(home) + ".local/share/quarvel-zint/";
  return {};
}

bool MakeFolders(const std::string& path) {
  struct stat st;
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part =
        end == std::string::npos ? path : path.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (end == std::string::npos || end + 1 >= path.size()) break;
  }
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
  for (std::string folder :
       {WithSlash(host.UserDataFolder()), ExecutableFolder(host)}) {
    if (folder.empty()) continue;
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

std::string ResolveKeptNoCase(const std::string& name) {
  const std::string folder = ProgramDirectory();
  const std::string found = FindFileNoCase(folder, name);
  return found.empty() ? ResolveReadableNoCase(name) : folder + found;
}

}  // namespace qz
