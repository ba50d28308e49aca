// The editor's costs against a plain copy of the 153 600-byte frame
// buffer, as ratios measured in the same run: one whole editor frame (the
// view of 20 x 12 animated cells, the cursor of the largest ink, the panel
// and the pointer), one pass of painting a stroke with the largest ink,
// and one step of the colour scheme editor's preview (the 81 tiles and the
// frame piece loaded again in new colours), which must stay well inside a
// frame or two so choosing colours never stutters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "editor/editor.hpp"
#include "game/session.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/headless_host.hpp"
#include "platform/window.hpp"
#include "ratio_reporter.hpp"
#include "resources/images.hpp"
#include "resources/pack_loaders.hpp"

namespace {

constexpr size_t kFrameBytes = size_t{qz::kScreenPitch} * qz::kScreenHeight;

void SetUpCave() {
  qz::grid.width = qz::kMaxWidth;
  qz::grid.height = qz::kMaxHeight;
  uint32_t seed = 77;
  for (uint8_t& t : qz::grid.tiles) {
    seed = seed * 134775813u + 1;
    t = static_cast<uint8_t>(seed >>
                             24);  // every code, enemies with arrows too
  }
  qz::editor.view_column = 9;
  qz::editor.view_row = 5;
  qz::editor.ink_size = qz::kMaxInkSize;
  qz::editor.ink_tile = qz::tile::kButterfly;
  qz::editor.ink_direction = 3;
  qz::editor.pointer = qz::LoadPackImage("mousepointer.tga", qz::kNoScheme);
  qz::editor.cell_frame = qz::LoadPackImage("blockframe.tga", qz::kNoScheme);
  const char* icons[] = {"icon-enemydirup.tga", "icon-enemydirright.tga",
                         "icon-enemydirdown.tga", "icon-enemydirleft.tga"};
  for (int d = 1; d <= 4; ++d)
    qz::editor.icons[d] = qz::LoadPackImage(icons[d - 1], qz::kNoScheme);
  qz::input.mouse_x = 150;
  qz::input.mouse_y = 130;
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

void BM_EditorFrame(benchmark::State& state) {
  qz::HandleEditorMouse();  // puts the cursor under the pointer
  for (auto _ : state) {
    qz::DrawEditorScreen();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EditorFrame);

// The pointer sweeps across the view with the left button held, so every
// pass paints a line of 5 x 5 squares from the cell of the pass before.
void BM_PaintPass(benchmark::State& state) {
  qz::input.left_button = true;
  int step = 0;
  for (auto _ : state) {
    qz::input.mouse_x = 8 + (step * 24) % 304;
    qz::input.mouse_y = 56 + (step * 8) % 184;
    ++step;
    qz::HandleEditorMouse();
    benchmark::DoNotOptimize(qz::grid.tiles.data());
    benchmark::ClobberMemory();
  }
  qz::input.left_button = false;
  qz::editor.stroke = 0;
}
BENCHMARK(BM_PaintPass);

void BM_SchemePreview(benchmark::State& state) {
  int colour = 0;
  for (auto _ : state) {
    const qz::ColourScheme scheme = qz::MakeScheme(colour % 16, 11, 8);
    ++colour;
    qz::FreeTileset();
    qz::LoadTileset(scheme);
    qz::MemoryImage* piece = qz::LoadFramePiece(scheme);
    benchmark::DoNotOptimize(piece);
    qz::FreeImage(piece);
  }
}
BENCHMARK(BM_SchemePreview);

}  // namespace

int main(int argc, char** argv) {
  qz::HeadlessHost host;
  qz::InstallHost(&host);
  if (!qz::StartDevices() || !qz::LoadFont()) {
    std::fprintf(stderr, "bench_editor: no display or font\n");
    return 1;
  }
  qz::LoadTileset(0x010B08);
  SetUpCave();
  benchmark::Initialize(&argc, argv);
  qz::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double copy = reporter.ns["BM_CopyFrameBuffer"];
  const double frame = reporter.ns["BM_EditorFrame"];
  if (copy > 0) {
    for (const char* name :
         {"BM_EditorFrame", "BM_PaintPass", "BM_SchemePreview"})
      if (reporter.ns.count(name))
        std::printf("%s / frame buffer copy: %.3f\n", name,
                    reporter.ns[name] / copy);
  }
  if (frame > 0 && reporter.ns.count("BM_SchemePreview"))
    std::printf("BM_SchemePreview / BM_EditorFrame: %.1f\n",
                reporter.ns["BM_SchemePreview"] / frame);
  qz::FreeTileset();
  qz::FreeImage(qz::editor.pointer);
  qz::FreeImage(qz::editor.cell_frame);
  for (qz::MemoryImage*& icon : qz::editor.icons)
    if (icon != nullptr) qz::FreeImage(icon);
  qz::FreeFont();
  qz::StopDevices();
  benchmark::Shutdown();
  return 0;
}
