// One game-sized frame drawn with the primitives (21 x 15 tiles at a
// scroll offset under a line of text) against a plain copy of the frame
// buffer, reported as a ratio measured in the same run. This is the way the
// editor draws its cave and the pages their backdrops, a PutImage a cell;
// the running cave comes from the kept cave instead (bench_view).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/draw.hpp"
#include "platform/font.hpp"
#include "ratio_reporter.hpp"

namespace {

using namespace qz;

constexpr size_t kFrameBytes =
    size_t{kScreenWidth} * kScreenHeight * 2;  // 153 600

struct Scene {
  std::vector<uint16_t> frame = std::vector<uint16_t>(kFrameBytes / 2, 0);
  std::vector<MemoryImage*> tiles;
  // Which tile each cell shows, worked out once as the game's view has its
  // cells' pictures at hand: the frame times the drawing, not a division.
  const MemoryImage* cells[15][21] = {};

  Scene() {
    for (int t = 0; t < 8; ++t) {
      MemoryImage* img = NewMemoryImage(16, 16);
      auto* p = reinterpret_cast<uint16_t*>(img->Pixels());
      for (int i = 0; i < 256; ++i)
        p[i] = static_cast<uint16_t>(i * 37 + t * 911);
      tiles.push_back(img);
    }
    for (int row = 0; row < 15; ++row)
      for (int col = 0; col < 21; ++col)
        cells[row][col] = tiles[(row * 21 + col) % tiles.size()];
    glyph_table = GlyphTable{};
    for (int c = 1; c <= 126; ++c) {
      MaskImage* g = NewMaskImage(16, 8);
      for (int i = 0; i < 128; ++i)
        g->Pixels()[i] = static_cast<uint8_t>((i * c) % 3 == 0 ? 15 : 0);
      glyph_table.glyph[c] = g;
    }
  }
  ~Scene() {
    for (MemoryImage*& img : tiles) FreeImage(img);
    FreeFont();
  }

  void Draw(int scroll_x, int scroll_y) {
    SetDrawTarget(kScreenWidth, kScreenHeight, 16, frame.data());
    SetClipRect(0, 16, kScreenWidth, kScreenHeight - 16);
    for (int row = 0; row < 15; ++row)
      for (int col = 0; col < 21; ++col)
        PutImage(col * 16 - scroll_x, row * 16 - scroll_y, cells[row][col]);
    SetClipRect(0, 0, kScreenWidth, kScreenHeight);
    DrawBigText(8, 4, "10@05  00  108 00000", 0xFFFF00);
  }
};

void BM_DrawFrame(benchmark::State& state) {
  Scene scene;
  int step = 0;
  for (auto _ : state) {
    scene.Draw(5 + step % 11, 9 - step % 7);
    ++step;
    benchmark::DoNotOptimize(scene.frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawFrame);

void BM_CopyFrameBuffer(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_CopyFrameBuffer);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  qz::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // How many frame-buffer copies one frame costs.
  const double copy = reporter.ns["BM_CopyFrameBuffer"];
  if (copy > 0)
    std::printf("frame / frame-buffer copy: %.2f\n",
                reporter.ns["BM_DrawFrame"] / copy);
  benchmark::Shutdown();
  return 0;
}
