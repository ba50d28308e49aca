/*
 * Holds a pointer to the current host, which it does not own, or a fallback.
 */
#include "platform/host.hpp"

#include "platform/headless_host.hpp"

namespace qz {
namespace {
Host* g_host = nullptr;
}

void InstallHost(Host* host) { g_host = host; }

Host& TheHost() {
  if (g_host == nullptr) {
    static HeadlessHost fallback;
    g_host = &fallback;
  }
  return *g_host;
}

}  // namespace qz
