#include "solver/heuristic.hpp"

#include <algorithm>

#include "solver/hash.hpp"

namespace qz::search {
namespace {

constexpr bool IsExplosion(TileCode t) {
  return (t >= tile::kExplode1 && t <= tile::kExplode6) ||
         (t >= tile::kDiamondExplode1 && t <= tile::kDiamondExplode7);
}

constexpr int CostOf(TileCode t) {
  switch (t) {
    case tile::kEmpty:
    case tile::kSand:
    case tile::kDiamond:
    case tile::kExit:
    case tile::kHero:
      return 1;
    // Enemies and explosions pass or move on, and the search itself finds
    // the way round them; costing them as space keeps the costed cave the
    // same while they move, so the field of distances is reused.
    case tile::kSquare:
    case tile::kButterfly:
      return 1;
    case tile::kRock:
      return 6;
    default:
      return IsExplosion(t) ? 1 : 0;
  }
}

// The cost of every tile code, looked up once per cell of every node.
constexpr std::array<uint8_t, 256> kCost = [] {
  std::array<uint8_t, 256> table{};
  for (int t = 0; t < 256; ++t)
    table[t] = static_cast<uint8_t>(CostOf(static_cast<TileCode>(t)));
  return table;
}();

}  // namespace

int CrossCost(TileCode t) { return kCost[t]; }

DistanceField::DistanceField(int width, int height)
    : w_(width),
      h_(height),
      ph_(height + 2),
      cost_(size_t(width + 2) * (height + 2), 0),
      met_(4096, 0),
      scratch_(cost_.size()) {
  for (Field& f : kept_) f.dist.resize(cost_.size());
}

uint64_t DistanceField::CostCode(size_t cell, TileCode t) {
  return MixWord(0x51ED2705ull + cell * 0x9E3779B97F4A7C15ull, kCost[t]);
}

uint64_t DistanceField::CostKey(const std::vector<uint8_t>& tiles) {
  uint64_t key = 0;
  for (size_t i = 0; i < tiles.size(); ++i) key ^= CostCode(i, tiles[i]);
  return key;
}

int DistanceField::Distance(const std::vector<uint8_t>& tiles,
                            uint64_t cost_key, Cell hero,
                            const std::vector<Cell>& targets) {
  ++asked_;
  if (targets.empty() || hero.x < 1 || hero.y < 1 || hero.x > w_ || hero.y > h_)
    return kUnreachable;
  // The key of a field: the costed cave and the targets, hashed. The
  // targets are mostly the same list as last time (the diamonds stay put
  // while the hero walks), and hashing a hundred of them on every call
  // cost more than finding a kept field.
  if (targets.size() != last_targets_.size() ||
      !std::equal(targets.begin(), targets.end(), last_targets_.begin(),
                  [](const Cell& a, const Cell& b) {
                    return a.x == b.x && a.y == b.y;
                  })) {
    last_targets_ = targets;
    targets_key_ = 0x7A3C5F1D2B4E6C8Aull;
    for (const Cell& t : targets)
      targets_key_ = MixWord(targets_key_, uint64_t(t.x) << 8 | uint64_t(t.y));
  }
  const uint64_t key = cost_key ^ targets_key_;
  const size_t at = size_t(hero.x) * ph_ + hero.y;
  ++clock_;
  for (Field& f : kept_) {
    if (f.valid && f.key == key) {
      ++reused_;
      f.used = clock_;
      return f.dist[at];
    }
  }
  // The costed cave stays as it was between most calls that miss (the
  // same cave, other targets); its border of walls is never written.
  if (!cost_known_ || cost_of_ != cost_key) {
    for (int x = 0; x < w_; ++x) {
      const uint8_t* column = tiles.data() + size_t(x) * h_;
      uint8_t* into = cost_.data() + size_t(x + 1) * ph_ + 1;
      for (int y = 0; y < h_; ++y) into[y] = kCost[column[y]];
    }
    cost_known_ = true;
    cost_of_ = cost_key;
  }
  uint64_t& met = met_[key % met_.size()];
  if (met != key) {
    met = key;
    return Fill(scratch_.data(), targets, static_cast<int32_t>(at));
  }
  Field* oldest = &kept_[0];
  for (Field& f : kept_)
    if (!f.valid || f.used < oldest->used) oldest = &f;
  oldest->key = key;
  oldest->valid = true;
  oldest->used = clock_;
  Fill(oldest->dist.data(), targets, -1);
  return oldest->dist[at];
}

// Dijkstra from every target at once; the costs are small integers (at most
// 6), so a ring of eight buckets does a heap's work, each bucket a stretch of
// one buffer kept for the purpose. The planes carry a border of cost 0 all
// round, so a cell's four neighbours need no test of the cave's edges.
int DistanceField::Fill(uint16_t* dist, const std::vector<Cell>& targets,
                        int32_t stop) {
  const int32_t cells = int32_t(cost_.size());
  std::fill(dist, dist + cells, uint16_t{kUnreachable});
  constexpr int kRing = 8;
  // A cell is queued at most once per cost it can be reached at (six), so
  // a bucket never holds more than six times the cells.
  ring_.resize(size_t(kRing) * 6 * cells);
  int32_t fill[kRing] = {};
  auto bucket = [&](int d) {
    return ring_.data() + size_t(d % kRing) * 6 * cells;
  };
  size_t pending = 0;
  for (const Cell& t : targets) {
    if (t.x < 1 || t.y < 1 || t.x > w_ || t.y > h_) continue;
    const int32_t i = t.x * ph_ + t.y;
    if (dist[i] == 0) continue;
    dist[i] = 0;
    bucket(0)[fill[0]++] = i;
    ++pending;
  }
  const uint8_t* cost = cost_.data();
  const int32_t step[4] = {ph_, -ph_, 1, -1};
  for (int d = 0; pending > 0 && d < kUnreachable; ++d) {
    int32_t* b = bucket(d);
    int32_t& n = fill[d % kRing];
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = b[k];
      --pending;
      if (dist[i] != d) continue;
      if (i == stop) return d;
      for (const int32_t s : step) {
        const int32_t j = i + s;
        if (cost[j] == 0) continue;
        const int nd = d + cost[j];
        if (nd < dist[j] && nd < kUnreachable) {
          dist[j] = static_cast<uint16_t>(nd);
          const int slot = nd % kRing;
          bucket(nd)[fill[slot]++] = j;
          ++pending;
        }
      }
    }
    n = 0;
  }
  return stop >= 0 ? dist[stop] : 0;
}

}  // namespace qz::search
