// Packing and unpacking speed of the codec, in MB/s of unpacked bytes, on an
// episode-like block (twenty caves of walls, sand and rocks, the file the
// editor saves and the menu loads) and on a 200 kB mix of text, runs and
// noise (the pack's pictures and sounds). Compare the figures within a run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/base/lzhuf_samples.hpp"
#include "base/lzhuf.hpp"
#include "base/tiles.hpp"

namespace {

// Measures PackBytes and UnpackBytes over two inputs that are built once and then shared.
// EpisodeLikeBlock fills the caves of an Episode from a fixed seed and serialises it, Block keeps
// that and the mixed sample for the life of the program, and the two benchmark functions fetch
// their input from it before their timed loops start, so generation never counts.
std::vector<uint8_t> EpisodeLikeBlock() {
  uint32_t seed = 12345;
  auto below = [&seed](uint32_t n) {
    // The multiplication wraps at 32 bits, and the high half of seed * n scales the result to
    // 0..n-1 without a division: a seed of 0x80000000 with n = 100 gives 50.
    seed = seed * 134775813u + 1;
    return static_cast<int>((uint64_t{seed} * n) >> 32);
  };
  qz::Episode episode;
  for (int number = 1; number <= qz::kCaveCount; ++number) {
    qz::CaveRecord& cave = episode.Cave(number);
    const bool intermission = qz::IsIntermission(number);
    cave.width = intermission ? 20 : 40;
    cave.height = intermission ? 12 : 22;
    cave.time = 150;
    cave.diamonds_needed = 10 + below(20);
    cave.diamond_points = 10;
    cave.color_scheme = below(16) << 16 | below(16) << 8 | below(16);
    for (int x = 1; x <= cave.width; ++x) {
      for (int y = 1; y <= cave.height; ++y) {
        qz::TileCode t = qz::tile::kSand;
        // One roll picks an inner tile by bands: 12 in 100 rock, 3 diamond, 5 empty, the rest
        // sand, so a roll of 13 is a diamond.
        int roll = below(100);
        if (x == 1 || y == 1 || x == cave.width || y == cave.height) {
          t = qz::tile::kWall;
        } else if (roll < 12) {
          t = qz::tile::kRock;
        } else if (roll < 15) {
          t = qz::tile::kDiamond;
        } else if (roll < 20) {
          t = qz::tile::kEmpty;
        }
        cave.map[qz::CellIndex(x, y)] = t;
      }
    }
    // A few inner walls, as caves have.
    for (int k = 0; k < 3; ++k) {
      // In a cave 22 high this gives rows 3 to 20, clear of the border; the wall then stops short
      // of the right edge, leaving a gap there.
      int y = 3 + below(cave.height - 4);
      for (int x = 2; x < cave.width - 2; ++x) {
        cave.map[qz::CellIndex(x, y)] = qz::tile::kWall;
      }
    }
    // Placed last, since an inner wall on row 3 would otherwise cover the entrance.
    cave.map[qz::CellIndex(3, 3)] = qz::tile::kEntrance1;
    cave.map[qz::CellIndex(cave.width - 2, cave.height - 2)] = qz::tile::kExit;
  }
  std::vector<uint8_t> bytes(qz::Episode::kBytes);
  episode.ToBytes(bytes.data());
  return bytes;
}

enum class Kind { kEpisode, kMixed };

const std::vector<uint8_t>& Block(Kind kind) {
  static const std::vector<uint8_t> episode = EpisodeLikeBlock();
  static const std::vector<uint8_t> mixed = qz::testing::MixedBlock(200000, 2);
  return kind == Kind::kEpisode ? episode : mixed;
}

void BM_Pack(benchmark::State& state, Kind kind) {
  const std::vector<uint8_t>& input = Block(kind);
  size_t packed = 0;
  for (auto _ : state) {
    std::vector<uint8_t> stream = qz::PackBytes(input.data(), input.size());
    packed = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(input.size()));
  state.counters["packed_bytes"] = double(packed);
}

void BM_Unpack(benchmark::State& state, Kind kind) {
  const std::vector<uint8_t>& input = Block(kind);
  // Packed once outside the loop, so only unpacking is timed; out is reused too, which keeps its
  // allocation out of the figure.
  const std::vector<uint8_t> stream = qz::PackBytes(input.data(), input.size());
  std::vector<uint8_t> out(input.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qz::UnpackBytes(stream.data(), stream.size(), out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(input.size()));
}

BENCHMARK_CAPTURE(BM_Pack, episode, Kind::kEpisode)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pack, mixed, Kind::kMixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Unpack, episode, Kind::kEpisode)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Unpack, mixed, Kind::kMixed)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
