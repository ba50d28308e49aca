#include "solver/prover.hpp"

#include <algorithm>
#include <cstdio>

#include "solver/analysis.hpp"

namespace qz::search {
namespace {

// The kinds of search tried in turn, finest first: plain best-first, greedy
// from diamond to diamond, two that forget what lies far behind the hero,
// one that also digs and takes with Space, and one for which the same cave
// a while later is another (so that waiting, for amoeba to ripen or a
// magic wall to start, is a move of its own). Where there is amoeba, one
// that first gets it to ripen comes second.
std::vector<Options> Kinds(bool amoeba) {
  std::vector<Options> out(1);
  if (amoeba) out.emplace_back().amoeba_first = true;
  out.emplace_back().commit = true;
  out.emplace_back().local = 4;
  Options& two = out.emplace_back();
  two.local = 2;
  two.time_weight = 0.5;
  Options& space = out.emplace_back();
  space.space_moves = true;
  space.local = 3;
  out.emplace_back().time_bucket = 40;
  return out;
}

}  // namespace

Proof Confirm(Engine& engine, const std::string& moves) {
  Proof p;
  const std::vector<Mark> trail = Trail(engine, moves);
  size_t used = 0;
  const Snapshot end = Replay(engine, moves, &used);
  if (!Completed(end)) return p;
  p.proven = true;
  p.moves = moves.substr(0, used);
  const int time = At<&Session::time_left>(engine.root());
  p.time_left = At<&Session::time_left>(end);
  p.seconds_used = std::max(1, time - p.time_left);
  p.slack = double(time) / p.seconds_used;
  int still = 0;
  for (size_t i = 1; i < trail.size() && i <= used; ++i) {
    still = trail[i].heroes == trail[i - 1].heroes ? still + 1 : 0;
    p.longest_still = std::max(p.longest_still, still);
  }
  return p;
}

Proof Prove(Engine& engine, int cave_number, const ProveOptions& options) {
  Proof out;
  const Finishable f = Analyse(engine.root(), cave_number);
  if (!f.can) {
    out.reason = f.reason;
    out.not_finishable = true;
    return out;
  }
  auto stopped = [&] { return options.stop && options.stop(); };
  auto found = [&](const Result& r, const std::string& how) {
    out.nodes += r.nodes;
    if (r.best_collected > out.best_collected || out.best_moves.empty()) {
      out.best_collected = std::max(out.best_collected, r.best_collected);
      if (!r.best_moves.empty()) out.best_moves = r.best_moves;
    }
    if (!r.found) return false;
    Proof p = Confirm(engine, r.moves);
    if (!p.proven) return false;
    p.nodes = out.nodes;
    p.reason = how;
    out = p;
    return true;
  };

  const bool amoeba = At<&Session::amoeba_count>(engine.root()) != 0;
  std::string partial;
  if (!options.follow.empty() && !options.trail.empty()) {
    const Result r = Follow(engine, options.follow, options.trail, 40);
    if (found(r, "following the first route")) return out;
    partial = r.best_moves;
    // Carry on from a little before where chance took it elsewhere.
    const std::vector<Options> kinds = Kinds(amoeba);
    for (const size_t back : {10, 40, 120}) {
      if (partial.size() <= back || stopped()) break;
      for (size_t k = 0; k < (amoeba ? 4u : 3u) && !stopped(); ++k) {
        Options o = kinds[k];
        o.max_nodes = 60000;
        o.prefix = partial.substr(0, partial.size() - back);
        o.stop = options.stop;
        if (found(Solve(engine, o), "the first route, searched on")) return out;
      }
    }
  }
  // Each round gives every kind of search four times the nodes of the last.
  for (size_t nodes = 50000; !stopped(); nodes *= 4) {
    for (const Options& kind : Kinds(amoeba)) {
      if (stopped()) break;
      Options o = kind;
      o.max_nodes = nodes;
      o.segment_nodes = std::max<size_t>(20000, nodes / 10);
      o.stop = options.stop;
      o.verbose = options.verbose;
      if (found(Solve(engine, o), "search")) return out;
    }
    if (nodes > (size_t(1) << 30)) break;
  }
  out.reason = "not found in the time given";
  return out;
}

}  // namespace qz::search
