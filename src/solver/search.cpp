#include "solver/search.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <queue>
#include <unordered_set>

#include "game/scan.hpp"
#include "game/session.hpp"
#include "solver/amoeba.hpp"
#include "solver/hash.hpp"
#include "solver/heuristic.hpp"
#include "solver/state_store.hpp"

namespace qz::search {
namespace {

// What one more diamond (or waypoint, or the exit) is worth in scans.
constexpr int kStageWeight = 40;
// The longest the hero stands and waits for shut-in amoeba to ripen, in
// scans, and how often one cave (wherever the hero stands) is waited on.
constexpr int kMostWait = 1500;
constexpr int kWaitsPerCave = 2;
constexpr int kCropWait = 30;
constexpr int kCropStages = 2;
// What a rock still to cork an amoeba's room is worth, in diamonds.
constexpr int kCorkStages = 3;

bool IsEnemy(TileCode t) { return t == tile::kSquare || t == tile::kButterfly; }
// A diamond lying about: one held for good by a magic wall that no longer
// runs is not.
bool Loose(TileCode t, uint8_t state) {
  return t == tile::kDiamond && state != 3;
}
bool IsExplosion(TileCode t) {
  return (t >= tile::kExplode1 && t <= tile::kExplode6) ||
         (t >= tile::kDiamondExplode1 && t <= tile::kDiamondExplode7);
}

// The first hero, column by column, as the game's planes run.
bool FindHero(const View& v, Cell* hero) {
  const size_t cells = size_t(v.width) * v.height;
  const void* at = std::memchr(v.tiles.data(), tile::kHero, cells);
  if (at == nullptr) return false;
  const auto i =
      static_cast<int>(static_cast<const uint8_t*>(at) - v.tiles.data());
  *hero = {i / v.height + 1, i % v.height + 1};
  return true;
}

// A node keeps its game in the store; what the search reads of it often
// (the counters below) it keeps itself.
struct Node {
  int state = -1;  // in the StateStore
  int parent = -1;
  char move = 0;
  // Scans the move was held: more than one for a wait played as one move.
  uint16_t scans = 1;
  // Left alone, the amoeba ripens, or it may once the rocks on their way
  // down have come to rest (see AmoebaOutlook): standing still until it
  // has is worth a try.
  bool ripens = false;
  // The amoeba under a magic wall not yet started: its every cell will be a
  // diamond, so that letting it grow a while is worth a try too.
  bool crop = false;
  int g = 0;
  int stage = 0;
  int stage_start = 0;  // scans at which the current stage began
  int collected = 0;
  int needed = 0;
  // Diamonds lying about, and those collected, lying about or to come from
  // shut-in amoeba (as many as needed at most).
  int loose = 0;
  int supply = 0;
  int time_left = 0;
  bool completed = false;
  // Keys of the whole cave kept up to date cell by cell: as the far cells
  // count towards the node's key, and as the distances cost it.
  uint64_t far_key = 0;
  uint64_t cost_key = 0;
  uint64_t barrier_key = 0;  // AmoebaOutlook's
  // Sideways moves in a row that left the hero where he was (pushes that
  // did not take).
  int tries = 0;
  uint64_t key = 0;
};

struct Open {
  double f;
  uint64_t order;
  int node;
  bool operator<(const Open& o) const {
    return f != o.f ? f > o.f : order > o.order;
  }
};

class Searcher {
 public:
  Searcher(Engine& engine, const Options& options)
      : engine_(engine),
        options_(options),
        w_(engine.width()),
        h_(engine.height()),
        field_(engine.width(), engine.height()),
        amoeba_(ViewOf(engine.root()),
                IsIntermission(At<&Session::cave_number>(engine.root()))
                    ? 15.0
                    : 7.5) {
    // How a cell counts towards a node's key, near the hero and farther off.
    for (int t = 0; t < 256; ++t) {
      const auto code = static_cast<TileCode>(t);
      // Which way the hero dug through sand seldom matters; telling those
      // caves apart would drown the search in tunnels.
      const TileCode plain =
          code == tile::kSand && !options_.exact_sand ? tile::kEmpty : code;
      near_[t] = {plain, code != tile::kAmoeba};
      // Moving enemies and explosions far off, and where far amoeba is in
      // its growth, make no new cave.
      if (IsEnemy(code) || IsExplosion(code))
        far_[t] = {tile::kEmpty, false};
      else
        far_[t] = {plain, code != tile::kAmoeba};
    }
  }

  Result Run();

 private:
  void Targets(const Snapshot& s, const Node& n, bool exit_open,
               std::vector<Cell>* out);
  // Moves on past every stage the node has done.
  void Advance(Node& n, const Snapshot& s, Cell hero) const;
  bool Waiting(const Node& n) const;
  void DropSpots(const Snapshot& s, std::vector<Cell>* out);
  bool AmoebaUnderMagic(const View& v) const;
  struct Normal {
    TileCode tile = 0;
    bool keep_state = true;
  };
  uint64_t Key(const View& v, Cell hero, const Snapshot& s, const Node& n);
  static uint64_t CellCode(size_t cell, TileCode t, uint8_t state,
                           const std::array<Normal, 256>& map);
  uint64_t FarKey(const View& v) const;
  void Update(const Snapshot& from, const Snapshot& to, Node* n) const;
  void Change(size_t i, const Snapshot& from, const Snapshot& to,
              Node* n) const;
  double Score(Node& n, const Snapshot& s, bool* alive);
  bool Stopped();
  std::string PathTo(int node) const;
  int Progress(const Node& n) const;
  int Segment(int root, const std::unordered_set<uint64_t>& banned,
              size_t budget, bool commit, Result* result);
  int best_node_ = 0;
  bool Breaks(const Snapshot& s) const;

  Engine& engine_;
  const Options& options_;
  int w_, h_;
  DistanceField field_;
  AmoebaOutlook amoeba_;
  // What the last node scored was told of its amoeba, if it has any.
  const AmoebaOutlook::Look* look_ = nullptr;
  bool door_ = false;  // and the hero stands in a doorway that shuts it in
  // Waits for the amoeba played from a cave, by its barriers.
  std::unordered_map<uint64_t, int> waited_;
  // No magic wall is ever made where there is none, nor amoeba.
  bool has_magic_ = false;
  bool has_amoeba_ = false;
  int heroes_ = 1;  // at the start
  StateStore store_;
  std::deque<Node> nodes_;
  // Buffers kept from node to node.
  Snapshot parent_, child_;
  std::vector<Cell> targets_;
  std::vector<Cell> magic_spots_;  // DropSpots' onto a magic wall
  std::vector<uint8_t> zone_;
  std::array<Normal, 256> near_{}, far_{};
  std::vector<Cell> stack_;
  bool stopped_ = false;
  size_t seen_bytes_ = 0;
};

bool Searcher::Stopped() {
  if (!stopped_ && options_.stop && nodes_.size() % 64 == 0)
    stopped_ = options_.stop();
  return stopped_;
}

bool Searcher::Waiting(const Node& n) const {
  if (n.stage >= static_cast<int>(options_.stages.size())) return false;
  const Stage::Kind k = options_.stages[n.stage].kind;
  return k == Stage::kWaitScans || k == Stage::kWaitAmoeba;
}

void Searcher::Advance(Node& n, const Snapshot& snap, Cell hero) const {
  const View& v = ViewOf(snap);
  while (n.stage < static_cast<int>(options_.stages.size())) {
    const Stage& st = options_.stages[n.stage];
    bool done = false;
    switch (st.kind) {
      case Stage::kCell:
        done = hero.x == st.x && hero.y == st.y;
        break;
      case Stage::kWaitScans:
        done = n.g - n.stage_start >= st.n;
        break;
      case Stage::kWaitAmoeba:
        done = At<&Session::amoeba_count>(snap) == 0;
        break;
      case Stage::kDiamonds:
        done = At<&Session::diamonds_collected>(snap) >= st.n;
        break;
      case Stage::kDrop:
        done = v.Tile(st.x, st.y) != tile::kRock;
        break;
    }
    if (!done) return;
    ++n.stage;
    n.stage_start = n.g;
  }
}

void Searcher::Targets(const Snapshot& snap, const Node& n, bool exit_open,
                       std::vector<Cell>* out) {
  const View& v = ViewOf(snap);
  out->clear();
  if (n.stage < static_cast<int>(options_.stages.size())) {
    const Stage& st = options_.stages[n.stage];
    if (st.kind == Stage::kCell) {
      out->push_back({st.x, st.y});
      return;
    }
    if (st.kind == Stage::kDrop) {
      // From beside the cell under the rock the hero digs it and steps off.
      out->push_back({st.x, st.y + 1});
      return;
    }
    if (st.kind != Stage::kDiamonds) return;
  }
  const TileCode want = exit_open ? tile::kExit : tile::kDiamond;
  const uint8_t* tiles = v.tiles.data();
  const size_t cells = size_t(w_) * h_;
  // The cells come in order, so the column is counted on rather than
  // divided out: a division for each of a hundred diamonds on every node
  // cost more than the scan for them.
  int x = 1;
  size_t column = 0;  // the first cell of column x
  for (const uint8_t* at = tiles;
       (at = static_cast<const uint8_t*>(
            std::memchr(at, want, cells - (at - tiles)))) != nullptr;
       ++at) {
    const auto i = static_cast<size_t>(at - tiles);
    // A diamond in the state of falling is not one to go for.
    if (want == tile::kDiamond && v.state[i] == 3) continue;
    while (i >= column + size_t(h_)) {
      column += size_t(h_);
      ++x;
    }
    out->push_back({x, static_cast<int>(i - column) + 1});
    if (i + 1 >= cells) break;
  }
  const int short_by = At<&Session::diamonds_needed>(snap) -
                       At<&Session::diamonds_collected>(snap) -
                       static_cast<int>(out->size());
  if (!exit_open && short_by > 0) {
    DropSpots(snap, out);
    // While the magic wall runs, rocks to drop through it go first: the
    // diamonds it makes wait where they fall, the wall does not.
    if (At<&Session::magic_wall_time>(snap) < 0 && !magic_spots_.empty())
      out->clear();
    out->insert(out->end(), magic_spots_.begin(), magic_spots_.end());
    // Corks for the amoeba's rooms, while it still has a way out.
    if (look_ != nullptr && !look_->ripens) {
      out->insert(out->end(), look_->corks.begin(), look_->corks.end());
      out->insert(out->end(), look_->doors.begin(), look_->doors.end());
    }
  }
}

// Where the hero can dig the sand from under a rock (or from under slime
// that rocks drip through) so that it falls onto a butterfly's beat or onto
// a magic wall that still works: the ways of making diamonds when those
// lying about are too few.
void Searcher::DropSpots(const Snapshot& snap, std::vector<Cell>* out) {
  const View& v = ViewOf(snap);
  zone_.assign(size_t(w_) * h_, 0);
  std::vector<uint8_t>& zone = zone_;
  auto idx = [&](int x, int y) { return (x - 1) * h_ + (y - 1); };
  std::vector<Cell>& stack = stack_;
  stack.clear();
  for (int x = 1; x <= w_; ++x)
    for (int y = 1; y <= h_; ++y)
      if (v.Tile(x, y) == tile::kButterfly) stack.push_back({x, y});
  while (!stack.empty()) {
    const Cell c = stack.back();
    stack.pop_back();
    if (zone[idx(c.x, c.y)]) continue;
    zone[idx(c.x, c.y)] = 1;
    static constexpr int kDx[4] = {1, -1, 0, 0};
    static constexpr int kDy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nx = c.x + kDx[k];
      const int ny = c.y + kDy[k];
      if (nx >= 1 && ny >= 1 && nx <= w_ && ny <= h_ && !zone[idx(nx, ny)] &&
          v.Tile(nx, ny) == tile::kEmpty)
        stack.push_back({nx, ny});
    }
  }
  const bool magic = At<&Session::magic_wall_time>(snap) != 0;
  for (int x = 1; x <= w_; ++x) {
    for (int y = 1; y < h_; ++y) {
      // A rock at rest, or slime with rocks on it that drip through.
      const TileCode source = v.Tile(x, y);
      if (source == tile::kSlime) {
        const TileCode above = y > 1 ? v.Tile(x, y - 1) : tile::kWall;
        if (above != tile::kRock && above != tile::kDiamond) continue;
      } else if (source != tile::kRock || v.State(x, y) != 0) {
        continue;
      }
      const TileCode first = v.Tile(x, y + 1);
      if (first != tile::kSand && first != tile::kEmpty) continue;
      for (int k = 2; k <= 10 && y + k <= h_; ++k) {
        const TileCode t = v.Tile(x, y + k);
        if (zone[idx(x, y + k)]) {
          out->push_back({x, y + 1});
          break;
        }
        if (magic && t == tile::kMagicWall) {
          magic_spots_.push_back({x, y + 1});
          break;
        }
        if (t != tile::kEmpty) break;
      }
    }
  }
}

// Whether the amoeba's top row is no higher than the magic wall's, as the
// game reads them when the wall starts.
bool Searcher::AmoebaUnderMagic(const View& v) const {
  int amoeba = h_ + 1, magic = h_ + 1;
  for (int x = 0; x < w_; ++x) {
    const uint8_t* column = v.tiles.data() + size_t(x) * h_;
    for (int y = 0; y < h_ && y <= amoeba; ++y) {
      if (column[y] == tile::kAmoeba) amoeba = y;
      if (column[y] == tile::kMagicWall) magic = std::min(magic, y);
    }
  }
  return magic <= h_ && amoeba <= h_ && amoeba >= magic;
}

uint64_t Searcher::CellCode(size_t cell, TileCode t, uint8_t state,
                            const std::array<Normal, 256>& map) {
  const Normal& to = map[t];
  return MixWord(0x2545F4914F6CDD1Dull + cell * 0x9E3779B97F4A7C15ull,
                 uint64_t{to.tile} | uint64_t{to.keep_state ? state : 0u} << 8);
}

uint64_t Searcher::FarKey(const View& v) const {
  uint64_t key = 0;
  for (size_t i = 0; i < v.tiles.size(); ++i)
    key ^= CellCode(i, v.tiles[i], v.state[i], far_);
  return key;
}

// The cells a move changed, read off both games' planes: where the keys
// change, by the cells' codes.
void Searcher::Update(const Snapshot& from, const Snapshot& to, Node* n) const {
  const std::vector<uint8_t>& t0 = from.game.tiles;
  const std::vector<uint8_t>& t1 = to.game.tiles;
  const std::vector<uint8_t>& s0 = from.game.state;
  const std::vector<uint8_t>& s1 = to.game.state;
  const size_t cells = std::min(t0.size(), t1.size());
  size_t i = 0;
  for (; i + 8 <= cells; i += 8) {
    uint64_t a, b, c, d;
    std::memcpy(&a, t0.data() + i, 8);
    std::memcpy(&b, t1.data() + i, 8);
    std::memcpy(&c, s0.data() + i, 8);
    std::memcpy(&d, s1.data() + i, 8);
    if (a == b && c == d) continue;
    for (size_t k = i; k < i + 8; ++k) Change(k, from, to, n);
  }
  for (; i < cells; ++i) Change(i, from, to, n);
}

void Searcher::Change(size_t i, const Snapshot& from, const Snapshot& to,
                      Node* n) const {
  const TileCode a = from.game.tiles[i], b = to.game.tiles[i];
  const uint8_t sa = from.game.state[i], sb = to.game.state[i];
  if (a == b && sa == sb) return;
  n->far_key ^= CellCode(i, a, sa, far_) ^ CellCode(i, b, sb, far_);
  n->loose += int{Loose(b, sb)} - int{Loose(a, sa)};
  if (a != b) {
    n->cost_key ^=
        DistanceField::CostCode(i, a) ^ DistanceField::CostCode(i, b);
    if (has_amoeba_)
      n->barrier_key ^= amoeba_.BarrierCode(i, a) ^ amoeba_.BarrierCode(i, b);
  }
}

uint64_t Searcher::Key(const View& v, Cell hero, const Snapshot& snap,
                       const Node& n) {
  const int local = options_.local;
  const int reach = local > 0 ? local : options_.near;
  const int x1 = std::max(1, hero.x - reach);
  const int x2 = std::min(w_, hero.x + reach);
  const int y1 = std::max(1, hero.y - reach);
  const int y2 = std::min(h_, hero.y + reach);
  const int near = options_.near;
  // Only the cells this close count when the search is local; otherwise
  // every cell counts as a far one, and those near the hero as near ones.
  uint64_t cells = local > 0 ? 0 : n.far_key;
  for (int x = x1; x <= x2; ++x) {
    for (int y = y1; y <= y2; ++y) {
      const size_t i = size_t(x - 1) * h_ + (y - 1);
      const TileCode t = v.tiles[i];
      const uint8_t s = v.state[i];
      const bool is_near =
          std::abs(x - hero.x) <= near && std::abs(y - hero.y) <= near;
      if (local > 0) {
        cells ^= CellCode(i, t, s, is_near ? near_ : far_);
      } else if (is_near) {
        cells ^= CellCode(i, t, s, far_) ^ CellCode(i, t, s, near_);
      }
    }
  }
  uint64_t h = MixWord(cells, uint64_t(hero.x) << 8 | uint64_t(hero.y));
  auto mix = [&h](uint64_t b) { h = MixWord(h, b); };
  if (Waiting(n)) mix(static_cast<uint64_t>(n.g) << 24);
  mix(static_cast<uint64_t>(n.stage) << 8 | static_cast<uint64_t>(n.collected));
  // Far amoeba is left out cell by cell, but its growth still makes the
  // cave a new one: waiting for it to fill its room is a real choice. Not
  // once it is shut in: the wait until it ripens is then a move of its own.
  mix(n.ripens ? uint64_t{1} << 40
               : static_cast<uint64_t>(At<&Session::amoeba_count>(snap)));
  const int magic = At<&Session::magic_wall_time>(snap);
  mix(magic > 0 ? 1 : magic < 0 ? 2 : 3);
  // A push works one time in five: trying again is not a repeat.
  mix(static_cast<uint64_t>(std::min(n.tries, 24)) << 16);
  if (options_.time_bucket > 0)
    mix(static_cast<uint64_t>(n.g / options_.time_bucket));
  return h;
}

double Searcher::Score(Node& n, const Snapshot& snap, bool* alive) {
  const View& v = ViewOf(snap);
  Cell hero;
  *alive = FindHero(v, &hero);
  if (!*alive) return 0;
  const int needed = At<&Session::diamonds_needed>(snap);
  const int collected = At<&Session::diamonds_collected>(snap);
  Advance(n, snap, hero);
  // Diamonds that neither lie about nor will come from shut-in amoeba must
  // be made (by rocks through a magic wall, by a butterfly's end) or let in:
  // each counts as a stage of its own, so that making one is progress.
  int to_come = 0;
  look_ = nullptr;
  door_ = false;
  if (At<&Session::amoeba_count>(snap) != 0) {
    look_ = &amoeba_.Of(v, n.barrier_key, At<&Session::amoeba_time>(snap),
                        At<&Session::time_left>(snap),
                        needed - collected - n.loose > 0);
    n.ripens = look_->ripens || look_->corks_to_come == 0;
    for (const Cell& d : look_->doors) {
      if (d.x == hero.x && d.y == hero.y) {
        n.ripens = true;
        door_ = true;
      }
    }
    to_come = look_->shut;
    // A magic wall that starts turns all the amoeba to diamonds if none of
    // it has grown higher than the wall: the more of it then, the better.
    n.crop = has_magic_ && At<&Session::magic_wall_time>(snap) > 0 &&
             AmoebaUnderMagic(v);
    if (n.crop) to_come = std::max(to_come, At<&Session::amoeba_count>(snap));
  }
  // The rock that starts the wall is still to drop: a stage of its own, or
  // the harvest, farther off than the rock, would look like a step back.
  const int crop_stages = n.crop ? kCropStages : 0;
  n.supply = std::min(needed, collected + n.loose + to_come);
  int stages_left = static_cast<int>(options_.stages.size()) - n.stage +
                    std::max(0, needed - collected) +
                    std::max(0, needed - n.supply) + crop_stages + 1;
  if (look_ != nullptr) {
    // Each rock still to come down into a neck is a stage, and one that
    // goes before any diamond: the rooms are shut in one cork at a time,
    // and the amoeba will not wait.
    if (n.supply < needed && !door_)
      stages_left += kCorkStages * look_->corks_to_come;
    // First the amoeba: while it lives, a diamond taken counts no more
    // than one lying about.
    if (options_.amoeba_first)
      stages_left +=
          needed - std::max(0, needed - collected) + (needed - n.supply);
  }
  int d = 0;
  magic_spots_.clear();
  if (!Waiting(n)) {
    Targets(snap, n, collected >= needed, &targets_);
    d = field_.Distance(v.tiles, n.cost_key, hero, targets_);
    // Heroes on one set of keys: whichever is nearest leads.
    if (heroes_ > 1) {
      const size_t cells = size_t(w_) * h_;
      const size_t first = size_t(hero.x - 1) * h_ + (hero.y - 1);
      for (size_t i = first + 1; i < cells; ++i) {
        if (v.tiles[i] != tile::kHero) continue;
        const Cell other{static_cast<int>(i) / h_ + 1,
                         static_cast<int>(i) % h_ + 1};
        d = std::min(d, field_.Distance(v.tiles, n.cost_key, other, targets_));
      }
    }
  }
  return stages_left * kStageWeight + d + options_.time_weight * n.g;
}

bool Searcher::Breaks(const Snapshot& s) const {
  if (At<&Session::amoeba_count>(s) == 0) return false;
  const View& now = ViewOf(s);
  const View& start = ViewOf(engine_.root());
  for (const Waypoint& g : options_.guards)
    if (now.Tile(g.x, g.y) != start.Tile(g.x, g.y)) return true;
  return false;
}

std::string Searcher::PathTo(int node) const {
  std::string out;
  for (int i = node; i >= 0 && nodes_[i].parent >= 0; i = nodes_[i].parent)
    out.append(nodes_[i].scans, nodes_[i].move);
  return {out.rbegin(), out.rend()};
}

// Progress a node has made: plan stages first, then diamonds (only those
// still needed count), collected or made.
int Searcher::Progress(const Node& n) const {
  return n.stage * 1000 + std::min(n.collected, n.needed) + n.supply;
}

// One best-first search from node `root`. With `commit`, it stops at the
// first node that has made more progress than the root (and whose key is
// not in `banned`); otherwise only a finished cave stops it. Returns the
// node found, or -1.
int Searcher::Segment(int root, const std::unordered_set<uint64_t>& banned,
                      size_t budget, bool commit, Result* result) {
  std::vector<Move> moves;
  for (uint8_t d = 0; d <= 4; ++d) moves.push_back({d, false});
  if (options_.space_moves)
    for (uint8_t d = 1; d <= 4; ++d) moves.push_back({d, true});

  bool alive = true;
  store_.Load(nodes_[root].state, &parent_);
  const double f0 = Score(nodes_[root], parent_, &alive);
  const int root_progress = Progress(nodes_[root]);
  std::priority_queue<Open> open;
  std::unordered_set<uint64_t> seen;
  // What the set of keys seen takes at its largest: a bucket, and a node
  // with the key and the next link, for each.
  struct Count {
    const std::unordered_set<uint64_t>& set;
    size_t* most;
    ~Count() {
      *most = std::max(*most, set.bucket_count() * sizeof(void*) +
                                  set.size() * 2 * sizeof(uint64_t));
    }
  } count{seen, &seen_bytes_};
  uint64_t order = 0;
  size_t expanded = 0;
  open.push({f0, order++, root});
  const size_t limit = nodes_.size() + budget;

  while (!open.empty() && nodes_.size() < limit && !Stopped()) {
    const int current = open.top().node;
    const double f_now = open.top().f;
    open.pop();
    store_.Load(nodes_[current].state, &parent_);
    const int g = nodes_[current].g;
    const int stage = nodes_[current].stage;
    const int stage_start = nodes_[current].stage_start;
    const bool waiting = Waiting(nodes_[current]);
    const int tries = nodes_[current].tries;
    Cell from;
    FindHero(ViewOf(parent_), &from);
    // The game after `m` held for `scans` scans is in child_: a new node
    // unless it is dead, repeated or out of the plan; the index of a node
    // that ends the segment, -1 otherwise.
    auto consider = [&](Move m, int scans) {
      result->steps += static_cast<size_t>(scans);
      Node child;
      child.parent = current;
      child.move = MoveChar(m);
      child.scans = static_cast<uint16_t>(scans);
      child.g = g + scans;
      child.stage = stage;
      child.stage_start = stage_start;
      child.far_key = nodes_[current].far_key;
      child.cost_key = nodes_[current].cost_key;
      child.barrier_key = nodes_[current].barrier_key;
      child.loose = nodes_[current].loose;
      Update(parent_, child_, &child);
      child.collected = At<&Session::diamonds_collected>(child_);
      child.needed = At<&Session::diamonds_needed>(child_);
      const int state = At<&Session::game_state>(child_);
      if (Completed(child_)) {
        child.state = store_.AddChild(child_);
        child.time_left = At<&Session::time_left>(child_);
        child.completed = true;
        nodes_.push_back(child);
        return static_cast<int>(nodes_.size()) - 1;
      }
      if (state != kPlaying) return -1;  // dead, or out of time
      if (Breaks(child_)) return -1;
      const double f = Score(child, child_, &alive);
      if (!alive) return -1;
      const View& v = ViewOf(child_);
      Cell hero;
      FindHero(v, &hero);
      if (hero.x == from.x && hero.y == from.y &&
          (m.direction == kLeft || m.direction == kRight) && !m.space)
        child.tries = tries + 1;
      const uint64_t key = Key(v, hero, child_, child);
      if (!seen.insert(key).second) return -1;
      child.key = key;
      child.state = store_.AddChild(child_);
      if (child.state < 0) return -1;
      if (child.collected > result->best_collected) {
        result->best_collected = child.collected;
        best_node_ = static_cast<int>(nodes_.size());
      }
      nodes_.push_back(child);
      const int index = static_cast<int>(nodes_.size()) - 1;
      if (commit && Progress(nodes_[index]) > root_progress &&
          !banned.count(key))
        return index;
      open.push({f, order++, index});
      return -1;
    };
    for (const Move m : moves) {
      // While the plan says wait, the hero stands still.
      if (waiting && (m.direction != 0 || m.space)) continue;
      engine_.Restore(parent_);
      engine_.Step(m);
      engine_.CaptureInto(&child_);
      const int end = consider(m, 1);
      if (end >= 0) return end;
    }
    // Amoeba shut in ripens if left alone: standing still until it has is
    // one move, tried from a cave only so often wherever the hero stands;
    // so is standing a while as a crop grows.
    const Node& here = nodes_[current];
    if ((here.ripens || here.crop) && !waiting &&
        here.needed - here.collected - here.loose > 0) {
      // The same barriers: the same wait, wherever the hero stands and
      // however far the amoeba has grown meanwhile.
      const uint64_t cave = nodes_[current].barrier_key;
      int& waits = waited_[cave];
      if (waits < kWaitsPerCave) {
        ++waits;
        engine_.Restore(parent_);
        int scans = 0;
        const int most = nodes_[current].ripens ? kMostWait : kCropWait;
        while (scans < most) {
          engine_.Step({});
          ++scans;
          if (session.amoeba_count == 0 || session.game_state != kPlaying)
            break;
        }
        engine_.CaptureInto(&child_);
        const int end = consider({}, scans);
        if (options_.verbose)
          std::fprintf(stderr,
                       "  waited %d scans at scan %d: amoeba %d, f %.1f\n",
                       scans, g, At<&Session::amoeba_count>(child_),
                       open.empty() ? -1.0 : open.top().f);
        if (end >= 0) return end;
      }
    }
    if (options_.verbose && ++expanded % 5000 == 0)
      std::fprintf(stderr,
                   "  %zu nodes, best %d diamonds; at f %.1f: scan %d, %d "
                   "collected, %d loose, %d to have; corks %d\n",
                   nodes_.size(), result->best_collected, f_now, g,
                   nodes_[current].collected, nodes_[current].loose,
                   nodes_[current].supply,
                   look_ != nullptr ? look_->corks_to_come : -1);
  }
  return -1;
}

Result Searcher::Run() {
  Result result;
  result.best_collected = -1;
  Node root;
  size_t used = 0;
  const Snapshot start = Replay(engine_, options_.prefix, &used);
  root.collected = At<&Session::diamonds_collected>(start);
  root.needed = At<&Session::diamonds_needed>(start);
  root.time_left = At<&Session::time_left>(start);
  root.state = store_.AddRoot(start);
  root.far_key = FarKey(ViewOf(start));
  root.cost_key = DistanceField::CostKey(start.game.tiles);
  root.barrier_key = amoeba_.BarrierKey(start.game.tiles);
  has_magic_ = std::find(start.game.tiles.begin(), start.game.tiles.end(),
                         tile::kMagicWall) != start.game.tiles.end();
  has_amoeba_ = At<&Session::amoeba_count>(start) != 0;
  heroes_ = static_cast<int>(std::count(start.game.tiles.begin(),
                                        start.game.tiles.end(), tile::kHero));
  for (size_t i = 0; i < start.game.tiles.size(); ++i)
    root.loose += Loose(start.game.tiles[i], start.game.state[i]);
  const std::string prefix = options_.prefix.substr(0, used);
  auto finish = [&](int node) {
    result.nodes = nodes_.size();
    result.bytes = store_.bytes() + nodes_.size() * sizeof(Node) + seen_bytes_;
    result.distances = field_.asked();
    result.distances_reused = field_.reused();
    if (node >= 0) {
      result.found = true;
      result.moves = prefix + PathTo(node);
      result.time_left = nodes_[node].time_left;
    } else {
      result.best_moves = prefix + PathTo(best_node_);
    }
    return result;
  };
  nodes_.push_back(root);
  if (Completed(start)) {
    nodes_[0].completed = true;
    return finish(0);
  }
  bool alive = true;
  Score(nodes_[0], start, &alive);
  if (options_.verbose && look_ != nullptr) {
    std::fprintf(stderr, "  amoeba: %d cells shut in%s; corks:", look_->shut,
                 look_->ripens ? ", ripens" : "");
    for (const Cell& c : look_->corks) std::fprintf(stderr, " %d,%d", c.x, c.y);
    std::fputc('\n', stderr);
  }

  if (!options_.commit) {
    const int goal = Segment(0, {}, options_.max_nodes, false, &result);
    if (goal >= 0) return finish(goal);
  } else {
    // Greedy with backtracking: each segment searches for the next bit of
    // progress and commits to the first it finds; a segment that finds
    // nothing sends the search back one commitment, which then looks for
    // another way forward.
    struct Commit {
      int node;
      std::unordered_set<uint64_t> banned;
    };
    std::vector<Commit> stack;
    stack.push_back({0, {}});
    while (!stack.empty() && nodes_.size() < options_.max_nodes && !Stopped()) {
      Commit& top = stack.back();
      const int goal =
          Segment(top.node, top.banned, options_.segment_nodes, true, &result);
      if (goal >= 0 && nodes_[goal].completed) return finish(goal);
      if (goal < 0) {
        const uint64_t failed = nodes_[top.node].key;
        stack.pop_back();
        if (!stack.empty()) stack.back().banned.insert(failed);
        continue;
      }
      stack.push_back({goal, {}});
    }
  }
  return finish(-1);
}

}  // namespace

Result Solve(Engine& engine, const Options& options) {
  Searcher searcher(engine, options);
  return searcher.Run();
}

namespace {

Mark MarkOf(const Snapshot& s) {
  Mark m;
  const View& v = ViewOf(s);
  for (int x = 1; x <= v.width; ++x)
    for (int y = 1; y <= v.height; ++y)
      if (v.Tile(x, y) == tile::kHero) m.heroes.push_back(x * 64 + y);
  m.collected = At<&Session::diamonds_collected>(s);
  return m;
}

}  // namespace

std::vector<Mark> Trail(Engine& engine, const std::string& moves) {
  engine.Restore(engine.root());
  std::vector<Mark> trail{MarkOf(engine.root())};
  for (char c : moves) {
    Move m;
    if (!ParseMove(c, &m)) break;
    engine.Step(m);
    trail.push_back(MarkOf(engine.Capture()));
  }
  return trail;
}

Result Follow(Engine& engine, const std::string& moves,
              const std::vector<Mark>& trail, int patience) {
  Result r;
  engine.Restore(engine.root());
  std::string out;
  size_t i = 0;
  const size_t n = std::min(moves.size(), trail.size() - 1);
  auto done = [&](const Snapshot& s) {
    r.found = true;
    r.moves = out;
    r.time_left = At<&Session::time_left>(s);
    return r;
  };
  while (i < n) {
    Move m;
    if (!ParseMove(moves[i], &m)) break;
    const Snapshot before = engine.Capture();
    engine.Step(m);
    Snapshot after = engine.Capture();
    Mark here = MarkOf(after);
    if (here == trail[i + 1]) {
      out += moves[i++];
      if (Completed(after)) return done(after);
      continue;
    }
    // Ahead of the trail: the moves that held the same key until it got
    // there are not needed.
    size_t ahead = 0;
    for (size_t k = i + 1; k < n && moves[k] == moves[i]; ++k)
      if (trail[k + 1] == here) ahead = k + 1;
    if (ahead != 0) {
      out += moves[i];
      i = ahead;
      if (Completed(after)) return done(after);
      continue;
    }
    // Behind: hold the key longer, or stand still first, until the hero
    // is where the trail has him.
    bool caught_up = false;
    for (const char hold : {moves[i], '.'}) {
      engine.Restore(before);
      std::string extra;
      Move h;
      ParseMove(hold, &h);
      for (int k = 0; k < patience && !caught_up; ++k) {
        const Snapshot waited = engine.Capture();
        engine.Step(m);
        after = engine.Capture();
        if (MarkOf(after) == trail[i + 1]) {
          out += extra;
          out += moves[i++];
          caught_up = true;
          break;
        }
        if (hold == moves[i]) {
          extra += hold;  // that scan's push failed; it was a held key
        } else {
          engine.Restore(waited);
          engine.Step(h);
          extra += hold;
        }
        if (Completed(engine.Capture()) ||
            MarkOf(engine.Capture()).heroes.empty())
          break;
      }
      if (caught_up) break;
    }
    if (!caught_up) break;
    if (Completed(after)) return done(after);
  }
  r.best_moves = out;
  r.best_collected = MarkOf(engine.Capture()).collected;
  return r;
}

}  // namespace qz::search
