#include "platform/files.hpp"

#include "platform/host.hpp"

namespace qz {
namespace {
std::string g_override;
bool g_overridden = false;
}  // namespace

std::string ProgramDirectory() {
  if (g_overridden) return g_override;
  const std::string exe = TheHost().ExecutablePath();
  const auto slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

void SetProgramDirectory(std::string folder) {
  g_override = std::move(folder);
  g_overridden = true;
}

}  // namespace qz
