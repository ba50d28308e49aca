// How fast the virtual-time host plays a cave: ten minutes of game time
// through the real session loop.
#include <benchmark/benchmark.h>

#include "game/session.hpp"
#include "platform/headless_host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace {

// Times complete runs of PlayCaves, each on its own headless host with the clock, sound table and
// cave 1 set up afresh, so this set-up counts towards the figure. The F12 press is queued before
// play starts.
void BM_TenVirtualMinutesOfACave(benchmark::State& state) {
  for (auto _ : state) {
    qz::HeadlessHost host;
    qz::InstallHost(&host);
    qz::InitSoundTable();
    qz::StartTickClock(512);
    qz::CaveRecord& r = qz::episode.Cave(1);
    r = qz::CaveRecord{};
    r.time = 999;
    r.width = 40;
    r.height = 22;
    for (int x = 1; x <= 40; ++x)
      for (int y = 1; y <= 22; ++y)
        r.map[qz::CellIndex(x, y)] = qz::tile::kSand;
    r.map[qz::CellIndex(5, 5)] = qz::tile::kHero;
    host.AddKeyPress(10 * 60 * 1000, qz::vk::kF12);
    qz::session.cave_number = 1;
    benchmark::DoNotOptimize(qz::PlayCaves(1, false));
    qz::StopTickClock();
    // The host is local to this pass, so it is uninstalled before its destruction would leave the
    // pointer dangling.
    qz::InstallHost(nullptr);
    state.counters["virtual_s"] = host.Ticks() / 1000.0;
  }
}
BENCHMARK(BM_TenVirtualMinutesOfACave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
