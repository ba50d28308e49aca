#include "platform/tick_thread.hpp"

namespace qz {
namespace {

// Filled before main by static initialisers, read only afterwards; constant
// initialised so that no registration can run before the table exists.
struct TickThreadLocals {
  static constexpr int kCapacity = 8;
  TickThreadLocal entries[kCapacity] = {};
  int count = 0;
};
constinit TickThreadLocals g_locals;

void SwapAll() {
  for (int i = 0; i < g_locals.count; ++i) g_locals.entries[i].swap();
}

}  // namespace

bool AddTickThreadLocal(TickThreadLocal local) {
  if (g_locals.count == TickThreadLocals::kCapacity || local.swap == nullptr ||
      local.fresh == nullptr)
    return false;
  g_locals.entries[g_locals.count++] = local;
  return true;
}

void FreshTickThread() {
  for (int i = 0; i < g_locals.count; ++i) g_locals.entries[i].fresh();
}

TickThreadStandIn::TickThreadStandIn() { SwapAll(); }
TickThreadStandIn::~TickThreadStandIn() { SwapAll(); }

}  // namespace qz
