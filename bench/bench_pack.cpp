// What start-up and every cave start pay for the pack: opening the largest
// picture (ten chunks) and loading a built-in episode, each against a plain
// copy of as many bytes, so the figures read as ratios within one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/tiles.hpp"
#include "resources/cave_files.hpp"
#include "resources/pack.hpp"

namespace {

void CopyOf(benchmark::State& state, size_t size) {
  std::vector<uint8_t> from(size, 0x5A), to(size);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_CopyMainScreen(benchmark::State& state) {
  CopyOf(state, static_cast<size_t>(qz::PackEntrySize("mainscreen.tga")));
}
BENCHMARK(BM_CopyMainScreen);

void BM_OpenMainScreen(benchmark::State& state) {
  const auto size = qz::PackEntrySize("mainscreen.tga");
  for (auto _ : state) {
    qz::ByteStream stream;
    if (!qz::OpenPackEntry("mainscreen.tga", &stream))
      state.SkipWithError("missing");
    benchmark::DoNotOptimize(stream.bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_OpenMainScreen);

void BM_CopyEpisode(benchmark::State& state) {
  CopyOf(state, qz::Episode::kBytes);
}
BENCHMARK(BM_CopyEpisode);

void BM_LoadBuiltInEpisode(benchmark::State& state) {
  for (auto _ : state) {
    if (!qz::LoadEpisode("*QUARVEL1.EPI").empty())
      state.SkipWithError("refused");
    benchmark::DoNotOptimize(&qz::episode);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * qz::Episode::kBytes));
}
BENCHMARK(BM_LoadBuiltInEpisode);

}  // namespace

BENCHMARK_MAIN();
