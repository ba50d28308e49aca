// One frame of the cave view against a plain copy of the 153 600-byte frame
// buffer, reported as a ratio measured in the same run. The view is drawn
// scrolled by odd amounts, so all 21 x 15 cells are clipped images, over a
// cave of every kind of tile under a colour scheme, with the counters
// showing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/headless_host.hpp"
#include "ratio_reporter.hpp"
#include "resources/images.hpp"
#include "resources/pack_loaders.hpp"

namespace {

constexpr size_t kFrameBytes = size_t{qz::kScreenPitch} * qz::kScreenHeight;

void SetUpCave() {
  qz::grid.width = 40;
  qz::grid.height = 22;
  uint32_t seed = 99;
  for (int x = 1; x <= qz::kMaxWidth; ++x) {
    for (int y = 1; y <= qz::kMaxHeight; ++y) {
      seed = seed * 134775813u + 1;
      qz::grid.tiles[qz::CellIndex(x, y)] =
          static_cast<uint8_t>(1 + (seed >> 24) % 81);
    }
  }
  qz::grid.cover.fill(0);
  qz::session.game_state = qz::kPlaying;
  qz::session.scroll_x = 165;
  qz::session.scroll_y = 99;
  qz::session.magic_wall_time = -5;
  qz::session.diamonds_needed = 12;
  qz::session.diamonds_collected = 3;
  qz::session.time_left = 120;
  qz::session.score = 4321;
}

void BM_CopyFrameBuffer(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrameBuffer);

// The view's own work: the snapshot under the cave lock and the drawing.
void BM_ViewFrame(benchmark::State& state) {
  qz::ViewState view;
  for (auto _ : state) {
    qz::BeginFrame();
    qz::TakeViewState(&view);
    qz::DrawViewFrame(view);
    benchmark::DoNotOptimize(qz::FrameBuffer());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ViewFrame);

// The same with every animation a step on in every frame (the game steps
// them at most every other frame), so the animated cells are drawn again.
void BM_ViewFrameAnimating(benchmark::State& state) {
  qz::ViewState view;
  int step = 0;
  for (auto _ : state) {
    qz::BeginFrame();
    qz::TakeViewState(&view);
    ++step;
    view.hero_frame = 1 + step % 16;
    view.diamond_frame = 1 + step % 8;
    view.magic_frame = 1 + step % 4;
    view.amoeba_frame = 1 + step % 4;
    view.square_frame = 1 + step % 4;
    view.butterfly_frame = 1 + step % 6;
    view.exit_frame = 1 + step % 2;
    qz::DrawViewFrame(view);
    benchmark::DoNotOptimize(qz::FrameBuffer());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ViewFrameAnimating);

// The same while the view scrolls a pixel a frame to and fro over five
// cells, so new cells keep coming into sight.
void BM_ViewFrameScrolling(benchmark::State& state) {
  qz::ViewState view;
  int step = 0;
  for (auto _ : state) {
    qz::BeginFrame();
    ++step;
    qz::session.scroll_x =
        165 + (step / 80 % 2 == 0 ? step % 80 : 80 - step % 80);
    qz::TakeViewState(&view);
    qz::DrawViewFrame(view);
    benchmark::DoNotOptimize(qz::FrameBuffer());
    benchmark::ClobberMemory();
  }
  qz::session.scroll_x = 165;
}
BENCHMARK(BM_ViewFrameScrolling);

// The whole pass as the game loop calls it, the headless host keeping a copy
// of every presented frame.
void BM_DrawCaveView(benchmark::State& state) {
  for (auto _ : state) {
    qz::DrawCaveView();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawCaveView);

}  // namespace

int main(int argc, char** argv) {
  qz::HeadlessHost host;
  qz::InstallHost(&host);
  if (!qz::StartDevices() || !qz::LoadFont()) {
    std::fprintf(stderr, "bench_view: no display or font\n");
    return 1;
  }
  qz::LoadTileset(0x010B08);
  SetUpCave();
  benchmark::Initialize(&argc, argv);
  qz::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double copy = reporter.ns["BM_CopyFrameBuffer"];
  if (copy > 0) {
    for (const char* name : {"BM_ViewFrame", "BM_ViewFrameAnimating",
                             "BM_ViewFrameScrolling", "BM_DrawCaveView"})
      if (reporter.ns.count(name))
        std::printf("%s / frame buffer copy: %.2f\n", name,
                    reporter.ns[name] / copy);
  }
  qz::FreeTileset();
  qz::FreeFont();
  qz::StopDevices();
  benchmark::Shutdown();
  return 0;
}
