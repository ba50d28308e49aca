// How long the game takes from its entry to the first title frame on the
// screen, and what one menu frame costs against a plain copy of the frame
// buffer. The whole program runs on the headless host, so the figures
// leave out only the process start and the real window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "frontend/menu.hpp"
#include "frontend/screens.hpp"
#include "frontend/startup.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/headless_host.hpp"
#include "platform/window.hpp"
#include "program.hpp"

namespace {

using Steady = std::chrono::steady_clock;

// Notes when the first frame is presented and then leaves the menu.
class FirstFrameHost : public qz::HeadlessHost {
 public:
  Steady::time_point first_frame{};
  void Present(const uint16_t* pixels, int pitch) override {
    if (frames_presented() == 0) {
      first_frame = Steady::now();
      AddKeyPress(Ticks(), qz::vk::kEscape);
    }
    HeadlessHost::Present(pixels, pitch);
  }
};

void BM_EntryToFirstTitleFrame(benchmark::State& state) {
  qz::SetProgramDirectory("/nonexistent-quarvel-bench/");
  for (auto _ : state) {
    FirstFrameHost host;
    const auto start = Steady::now();
    benchmark::DoNotOptimize(qz::RunProgram(host));
    qz::InstallHost(nullptr);
    state.SetIterationTime(
        std::chrono::duration<double>(host.first_frame - start).count());
  }
}
BENCHMARK(BM_EntryToFirstTitleFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StartupResources(benchmark::State& state) {
  qz::SetProgramDirectory("/nonexistent-quarvel-bench/");
  qz::HeadlessHost host;
  qz::InstallHost(&host);
  for (auto _ : state) benchmark::DoNotOptimize(qz::LoadStartupResources());
  qz::InstallHost(nullptr);
}
BENCHMARK(BM_StartupResources)->Unit(benchmark::kMillisecond);

// One pass's drawing of a screen, against copying the frame buffer once.
void MenuFrame(benchmark::State& state, int32_t screen) {
  qz::SetProgramDirectory("/nonexistent-quarvel-bench/");
  qz::HeadlessHost host;
  qz::InstallHost(&host);
  qz::StartDevices();
  qz::LoadStartupResources();
  qz::menu.screen = screen;
  for (auto _ : state) qz::DrawMenuScreen();
  qz::StopDevices();
  qz::InstallHost(nullptr);
}
void BM_TitleFrame(benchmark::State& state) {
  MenuFrame(state, qz::menu_screen::kMain);
}
void BM_HeroesFrame(benchmark::State& state) {
  MenuFrame(state, qz::menu_screen::kHeroes);
}
BENCHMARK(BM_TitleFrame);
BENCHMARK(BM_HeroesFrame);

void BM_FrameBufferCopy(benchmark::State& state) {
  std::vector<uint16_t> from(qz::kScreenWidth * qz::kScreenHeight, 0x1234);
  std::vector<uint16_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameBufferCopy);

}  // namespace

BENCHMARK_MAIN();
