// A fresh virtual-time host for one test, with the tick clock stopped again
// afterwards so no test inherits another's timers.
#pragma once

#include "platform/headless_host.hpp"
#include "platform/host.hpp"
#include "platform/timer.hpp"

namespace qz::testing {

struct ScopedHeadlessHost {
  HeadlessHost host;
  ScopedHeadlessHost() { InstallHost(&host); }
  ~ScopedHeadlessHost() {
    StopTickClock();
    InstallHost(nullptr);
  }
};

}  // namespace qz::testing
