// The solver side by side with the cave search as it was before it (kept in
// bench_solver_before.*), in one run on one machine: search nodes a second
// and bytes a node on QURVEL10 P with no hints, and the playing of a whole
// stored solution (what simulate spends beyond its start) with the clock
// stepping every millisecond against the clock that jumps.
//
// Prints, after the runs: nodes/s now over before, bytes a node of each, and
// the ratio of the solution's play.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/cave_format.hpp"
#include "bench_solver_before.hpp"
#include "game/moves.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/headless_host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "ratio_reporter.hpp"
#include "resources/cave_files.hpp"
#include "solver/engine.hpp"
#include "solver/search.hpp"

namespace qz {
namespace {

constexpr int kCave = 16;  // P
constexpr size_t kNodes = 20000;

CaveRecord CaveP() {
  LoadEpisode("*QURVEL10.EPI");
  return episode.Cave(kCave);
}

std::string SolutionP() {
  std::ifstream in(std::string(QZ_ASSETS_DIR) + "/episodes/QURVEL10/P.moves");
  std::string moves;
  std::getline(in, moves);
  return moves;
}

double g_bytes_now = 0, g_bytes_before = 0;

void BM_SearchNow(benchmark::State& state) {
  const CaveRecord record = CaveP();
  size_t nodes = 0;
  for (auto _ : state) {
    search::Engine::Run(record, kCave, 0, [&](search::Engine& e) {
      search::Options o;
      o.max_nodes = kNodes;
      const search::Result r = search::Solve(e, o);
      nodes += r.nodes;
      g_bytes_now = double(r.bytes) / double(r.nodes);
    });
  }
  state.counters["nodes/s"] =
      benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
  state.counters["bytes/node"] = g_bytes_now;
}

void BM_SearchBefore(benchmark::State& state) {
  const CaveRecord record = CaveP();
  size_t nodes = 0;
  for (auto _ : state) {
    before::Engine::Run(record, kCave, 0, [&](before::Engine& e) {
      before::Options o;
      o.max_nodes = kNodes;
      const before::Result r = before::Solve(e, o);
      nodes += r.nodes;
      // Every node kept a whole snapshot: its three planes and the rest of
      // the struct, besides its own fields and its key in the seen set.
      g_bytes_before = double(sizeof(before::Snapshot)) +
                       3.0 * e.width() * e.height() + 64 + 16;
    });
  }
  state.counters["nodes/s"] =
      benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
  state.counters["bytes/node"] = g_bytes_before;
}

// The stored solution played as simulate plays it: the keys of each move
// sent right after the scan before, the loop run until the next scan.
void PlaySolution(bool jump, const CaveRecord& record,
                  const std::string& moves) {
  HeadlessHost host;
  host.SetRecordSound(false);
  host.SetClockJump(jump);
  InstallHost(&host);
  InitSoundTable();
  StartTickClock(512);
  episode.Cave(kCave) = record;
  session.cave_number = kCave;
  input = InputState{};
  StartGame(kCave, true);
  while (session.game_state != kPlaying && GamePass() == CaveOutcome::kNone) {
  }
  HeldKeys held;
  for (const char m : moves) {
    ChangeKeys(held, KeysOfMove(m), [&](bool down, int key) {
      HostEvent e;
      e.type = down ? HostEventType::kKeyDown : HostEventType::kKeyUp;
      e.key = key;
      host.AddEvent(host.Ticks(), e);
    });
    held = KeysOfMove(m);
    const uint64_t before = scan_watch.scans;
    while (scan_watch.scans == before && GamePass() == CaveOutcome::kNone) {
    }
    if (session.game_state == kExitBonus || session.game_state == kExitDone)
      break;
  }
  EndCave();
  EndGame();
  StopTickClock();
  InstallHost(nullptr);
}

// Second argument 1: the solution's first move only, what simulate spends
// on its start and one scan, taken off the whole play's time in the report.
void BM_PlaySolution(benchmark::State& state) {
  const bool jump = state.range(0) != 0;
  const bool one_scan = state.range(1) != 0;
  const CaveRecord record = CaveP();
  const std::string moves =
      SolutionP().substr(0, one_scan ? 1 : std::string::npos);
  for (auto _ : state) PlaySolution(jump, record, moves);
  state.SetLabel(std::string(jump ? "clock jumps" : "clock steps every ms") +
                 (one_scan ? ", one scan" : ""));
}

BENCHMARK(BM_SearchBefore)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_SearchNow)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlaySolution)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qz

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  qz::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& ns = reporter.ns;
  const double before = ns["BM_SearchBefore/min_time:3.000"];
  const double now = ns["BM_SearchNow/min_time:3.000"];
  if (before > 0 && now > 0)
    std::printf("search nodes/s on QURVEL10 P: %.2fx before's\n", before / now);
  std::printf("bytes a node: before %.0f, now %.0f\n", qz::g_bytes_before,
              qz::g_bytes_now);
  const double stepped = ns["BM_PlaySolution/0/0"];
  const double jumped = ns["BM_PlaySolution/1/0"];
  if (stepped > 0 && jumped > 0)
    std::printf("playing P's solution: %.2fx faster with the clock jump\n",
                stepped / jumped);
  // As the goal counts it: the cave's start and its first scan taken off.
  const double stepped_play = stepped - ns["BM_PlaySolution/0/1"];
  const double jumped_play = jumped - ns["BM_PlaySolution/1/1"];
  if (stepped_play > 0 && jumped_play > 0)
    std::printf(
        "playing P's solution less one scan's play: %.2fx faster with the "
        "clock jump\n",
        stepped_play / jumped_play);
  benchmark::Shutdown();
}
