#include "solver/analysis.hpp"

#include <deque>
#include <vector>

#include "game/scan.hpp"

namespace qz::search {
namespace {

bool IsEnemy(TileCode t) {
  return t == tile::kSquare || t == tile::kButterfly ||
         (t >= tile::kSquareUp && t <= tile::kSquareUp + 3) ||
         (t >= tile::kButterflyUp && t <= tile::kButterflyUp + 3);
}
bool IsButterfly(TileCode t) {
  return t == tile::kButterfly ||
         (t >= tile::kButterflyUp && t <= tile::kButterflyUp + 3);
}
bool IsExit(TileCode t) { return t == tile::kExit || t == tile::kExit2; }

}  // namespace

Finishable Analyse(const Snapshot& start, int cave_number) {
  const View& v = ViewOf(start);
  const int w = v.width;
  const int h = v.height;
  bool enemies = false;
  bool exit = false;
  for (int x = 1; x <= w; ++x)
    for (int y = 1; y <= h; ++y) {
      enemies = enemies || IsEnemy(v.Tile(x, y));
      exit = exit || IsExit(v.Tile(x, y));
    }
  if (!exit) return {false, "the cave has no exit"};
  // Only an explosion takes a wall away, and only an enemy explodes: a cave
  // without enemies keeps its walls. Rocks roll and are pushed, amoeba turns
  // to rocks or diamonds, sand is dug: all of those may yet let him by.
  auto passable = [&](TileCode t) {
    if (t == tile::kBlock) return false;
    if (enemies) return true;
    return t != tile::kWall && t != tile::kMagicWall &&
           t != tile::kExpandingWall && t != tile::kSlime;
  };
  std::vector<int> steps(size_t(w) * h, -1);
  auto at = [&](int x, int y) { return size_t(x - 1) * h + (y - 1); };
  std::deque<std::pair<int, int>> queue;
  for (int x = 1; x <= w; ++x)
    for (int y = 1; y <= h; ++y)
      if (v.Tile(x, y) == tile::kHero) {
        steps[at(x, y)] = 0;
        queue.push_back({x, y});
      }
  if (queue.empty()) return {false, "the hero never appears"};
  int exit_steps = -1;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    const TileCode t = v.Tile(x, y);
    if (IsExit(t) && exit_steps < 0) exit_steps = steps[at(x, y)];
    static constexpr int kDx[4] = {1, -1, 0, 0};
    static constexpr int kDy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nx = x + kDx[k], ny = y + kDy[k];
      if (nx < 1 || ny < 1 || nx > w || ny > h) continue;
      const TileCode n = v.Tile(nx, ny);
      if (steps[at(nx, ny)] >= 0 || !passable(n)) continue;
      steps[at(nx, ny)] = steps[at(x, y)] + 1;
      queue.push_back({nx, ny});
    }
  }
  if (exit_steps < 0) return {false, "the exit cannot be reached"};

  const int needed = At<&Session::diamonds_needed>(start) -
                     At<&Session::diamonds_collected>(start);
  // The most diamonds that could ever be had. Diamonds fall, through slime
  // among other things, into the hero's reach from anywhere in the cave, so
  // the whole cave counts: every diamond, nine from every butterfly, every
  // rock where a magic wall may turn it, and amoeba that may turn into
  // diamonds as large as the cave.
  long diamonds = 0, rocks = 0, butterflies = 0;
  bool magic = false, amoeba = false;
  for (int x = 1; x <= w; ++x)
    for (int y = 1; y <= h; ++y) {
      const TileCode t = v.Tile(x, y);
      diamonds += t == tile::kDiamond;
      rocks += t == tile::kRock;
      butterflies += IsButterfly(t);
      magic = magic || t == tile::kMagicWall;
      amoeba = amoeba || t == tile::kAmoeba;
    }
  long most = diamonds + 9L * butterflies;
  if (magic) most += rocks;
  if (amoeba) most += long(w) * h;
  if (most < needed)
    return {false, "too few diamonds: at most " + std::to_string(most) +
                       " can be had, " + std::to_string(needed) +
                       " are needed"};

  // The hero crosses a cell a scan at best; the time runs in game seconds.
  const int period = IsIntermission(cave_number) ? 80 : 160;
  const long scans =
      (long(At<&Session::time_left>(start)) + 1) * kGameSecondTicks / period;
  if (exit_steps > scans)
    return {false, "too little time: the exit is " +
                       std::to_string(exit_steps) +
                       " cells away, the time "
                       "gives " +
                       std::to_string(scans) + " steps"};
  return {};
}

}  // namespace qz::search
