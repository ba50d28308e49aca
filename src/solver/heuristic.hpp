// How far the hero is from what he goes for, in rough scans: the cave is
// costed cell by cell (sand and space one scan, a rock to push six, ...) and
// the distance is the cheapest way from the nearest target to the hero.
//
// One search asks this of every node, and most nodes share their parent's
// cave but for where the hero stands and the sand he dug (which costs what
// space costs): the whole field of distances is kept for the last few caves
// and targets seen (a best-first search hops between branches), and a node
// whose costed cave and targets match one of them reads its distance off it.
// Every buffer is the field's own and reused; nothing is allocated per call.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/tiles.hpp"

namespace qz::search {

struct Cell {
  int x = 0;
  int y = 0;
};

inline constexpr int kUnreachable = 600;

// Scans it takes the hero to cross a cell of this tile, roughly; 0 when he
// cannot.
int CrossCost(TileCode t);

class DistanceField {
 public:
  DistanceField(int width, int height);

  // Distance from `hero` to the nearest of `targets` over the cave whose
  // tiles are `tiles` (column by column); kUnreachable when none is in
  // reach. `cost_key` is the costed cave's CostKey, which the search keeps
  // up to date cell by cell as the cave changes.
  int Distance(const std::vector<uint8_t>& tiles, uint64_t cost_key, Cell hero,
               const std::vector<Cell>& targets);

  // What one cell adds (by exclusive or) to the key of the costed cave.
  static uint64_t CostCode(size_t cell, TileCode t);
  static uint64_t CostKey(const std::vector<uint8_t>& tiles);

  // How often a kept field answered, for the benchmark's report.
  uint64_t asked() const { return asked_; }
  uint64_t reused() const { return reused_; }

 private:
  static constexpr int kKept = 32;
  struct Field {
    uint64_t key = 0;
    bool valid = false;
    uint64_t used = 0;
    std::vector<uint16_t> dist;
  };
  // The field from `targets`, into `dist`; with `stop` >= 0, only until
  // that cell's distance is known (returned), the rest left unfinished.
  int Fill(uint16_t* dist, const std::vector<Cell>& targets, int32_t stop);

  int w_, h_;
  // Planes here are the cave's columns with a border cell all round:
  // (x, y) lives at x * ph_ + y.
  int ph_;
  std::vector<uint8_t> cost_;
  bool cost_known_ = false;
  uint64_t cost_of_ = 0;
  std::array<Field, kKept> kept_;
  std::vector<int32_t> ring_;
  // Keys met once lately: a field is kept only for a cave met again, the
  // rest (a rock in mid-fall) get a search that stops at the hero.
  std::vector<uint64_t> met_;
  std::vector<uint16_t> scratch_;
  std::vector<Cell> last_targets_;
  uint64_t targets_key_ = 0;
  uint64_t clock_ = 0;
  uint64_t asked_ = 0;
  uint64_t reused_ = 0;
};

}  // namespace qz::search
