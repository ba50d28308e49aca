#include "bench_solver_before.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <queue>
#include <unordered_set>

#include "game/moves.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/headless_host.hpp"
#include "platform/host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz::before {

namespace {
constexpr char kPlain[] = ".URDL";
constexpr char kSpace[] = ".urdl";
}  // namespace

char MoveChar(Move m) {
  const char* table = m.space ? kSpace : kPlain;
  return table[m.direction % 5];
}

bool ParseMove(char c, Move* m) {
  for (uint8_t d = 0; d < 5; ++d) {
    if (c == kPlain[d]) {
      *m = {d, false};
      return true;
    }
    if (d > 0 && c == kSpace[d]) {
      *m = {d, true};
      return true;
    }
  }
  return false;
}

Snapshot Engine::Capture() const {
  Snapshot s;
  s.game = CaptureGame();
  s.scans = static_cast<uint32_t>(s.game.scans - first_scan_);
  return s;
}

void Engine::Restore(const Snapshot& s) {
  RestoreGame(s.game);
  host_.RewindClock(s.game.ticks);
  host_.ClearEvents();
}

void Engine::Step(Move m) {
  // A cave that has ended (Space after the hero was lost) plays no more.
  if (session.outcome != CaveOutcome::kNone) return;
  // The keys held now, as the last move left them.
  HeldKeys held;
  for (const int arrow : {vk::kUp, vk::kRight, vk::kDown, vk::kLeft})
    if (KeyDown(arrow)) held.arrow = arrow;
  held.space = KeyDown(vk::kSpace);
  ChangeKeys(held, KeysOfMove(MoveChar(m)), [this](bool down, int key) {
    HostEvent e;
    e.type = down ? HostEventType::kKeyDown : HostEventType::kKeyUp;
    e.key = key;
    host_.AddEvent(host_.Ticks(), e);
  });
  const uint64_t before = scan_watch.scans;
  while (scan_watch.scans == before) {
    if (GamePass() != CaveOutcome::kNone) break;
  }
}

bool Engine::Run(const CaveRecord& record, int cave_number, uint32_t seed,
                 const std::function<void(Engine&)>& body) {
  HeadlessHost host;
  host.SetStartTimeOfDay(seed);
  host.SetRecordSound(false);
  InstallHost(&host);
  InitSoundTable();
  StartTickClock(512);
  episode.Cave(cave_number) = record;
  session.cave_number = cave_number;
  // Keys still down from an earlier run in this process would be held
  // from the first scan on; a new program starts with none.
  input = InputState{};

  Engine engine(host);
  engine.width_ = std::clamp<int>(record.width, 0, kMaxWidth);
  engine.height_ = std::clamp<int>(record.height, 0, kMaxHeight);
  // A cave whose hero never comes is given up after this much virtual time.
  constexpr uint32_t kAppearLimit = 60000;
  StartGame(cave_number, true);
  CaveOutcome outcome = CaveOutcome::kNone;
  while (outcome == CaveOutcome::kNone && session.game_state != kPlaying &&
         host.Ticks() < kAppearLimit)
    outcome = GamePass();
  const bool appeared =
      outcome == CaveOutcome::kNone && session.game_state == kPlaying;
  if (appeared) {
    engine.first_scan_ = scan_watch.scans;
    engine.root_ = engine.Capture();
    body(engine);
  }
  EndCave();
  EndGame();
  StopTickClock();
  InstallHost(nullptr);
  return appeared;
}

Snapshot Replay(Engine& engine, const std::string& moves, size_t* used) {
  engine.Restore(engine.root());
  size_t n = 0;
  for (char c : moves) {
    Move m;
    if (!ParseMove(c, &m)) break;
    engine.Step(m);
    ++n;
    if (Completed(engine.Capture()) || session.outcome != CaveOutcome::kNone)
      break;
  }
  if (used != nullptr) *used = n;
  return engine.Capture();
}

}  // namespace qz::before

namespace qz::before {
namespace {

constexpr int kUnreachable = 600;
// What one more diamond (or waypoint, or the exit) is worth in scans.
constexpr int kStageWeight = 40;

bool IsEnemy(TileCode t) { return t == tile::kSquare || t == tile::kButterfly; }
bool IsExplosion(TileCode t) {
  return (t >= tile::kExplode1 && t <= tile::kExplode6) ||
         (t >= tile::kDiamondExplode1 && t <= tile::kDiamondExplode7);
}

// Scans it takes the hero to cross a cell, roughly; 0 when he cannot.
int CrossCost(TileCode t) {
  switch (t) {
    case tile::kEmpty:
    case tile::kSand:
    case tile::kDiamond:
    case tile::kExit:
    case tile::kHero:
      return 1;
    case tile::kRock:
      return 6;
    case tile::kSquare:
    case tile::kButterfly:
      return 3;
    default:
      return IsExplosion(t) ? 2 : 0;
  }
}

struct Cell {
  int x = 0, y = 0;
};

bool FindHero(const View& v, Cell* hero) {
  for (int x = 1; x <= v.width; ++x)
    for (int y = 1; y <= v.height; ++y)
      if (v.Tile(x, y) == tile::kHero) {
        *hero = {x, y};
        return true;
      }
  return false;
}

struct Node {
  Snapshot snap;
  int parent = -1;
  char move = 0;
  int g = 0;
  int stage = 0;
  int stage_start = 0;  // scans at which the current stage began
  int collected = 0;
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
        h_(engine.height()) {
    dist_.resize(w_ * h_);
  }

  Result Run();

 private:
  // Distance in rough scans from the hero to the nearest target.
  int Distance(const View& v, Cell hero, const std::vector<Cell>& targets);
  std::vector<Cell> Targets(const View& v, const Node& n, bool exit_open) const;
  // Moves on past every stage the node has done.
  void Advance(Node& n, const View& v, Cell hero) const;
  bool Waiting(const Node& n) const;
  void DropSpots(const View& v, const Node& n, std::vector<Cell>* out) const;
  uint64_t Key(const View& v, Cell hero, const Node& n) const;
  double Score(Node& n, bool* alive);
  std::string PathTo(int node) const;
  int Progress(const Node& n) const;
  int Segment(int root, const std::unordered_set<uint64_t>& banned,
              size_t budget, bool commit, Result* result);
  int best_node_ = 0;
  bool Breaks(const Snapshot& s) const;

  Engine& engine_;
  const Options& options_;
  int w_, h_;
  std::vector<int> dist_;
  std::vector<Node> nodes_;
};

bool Searcher::Waiting(const Node& n) const {
  if (n.stage >= static_cast<int>(options_.stages.size())) return false;
  const Stage::Kind k = options_.stages[n.stage].kind;
  return k == Stage::kWaitScans || k == Stage::kWaitAmoeba;
}

void Searcher::Advance(Node& n, const View& v, Cell hero) const {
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
        done = n.snap.Get(&Session::amoeba_count) == 0;
        break;
      case Stage::kDiamonds:
        done = n.snap.Get(&Session::diamonds_collected) >= st.n;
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

std::vector<Cell> Searcher::Targets(const View& v, const Node& n,
                                    bool exit_open) const {
  std::vector<Cell> out;
  if (n.stage < static_cast<int>(options_.stages.size())) {
    const Stage& st = options_.stages[n.stage];
    if (st.kind == Stage::kCell) {
      out.push_back({st.x, st.y});
      return out;
    }
    if (st.kind == Stage::kDrop) {
      // From beside the cell under the rock the hero digs it and steps off.
      out.push_back({st.x, st.y + 1});
      return out;
    }
    if (st.kind != Stage::kDiamonds) return out;
  }
  const TileCode want = exit_open ? tile::kExit : tile::kDiamond;
  for (int x = 1; x <= w_; ++x)
    for (int y = 1; y <= h_; ++y)
      if (v.Tile(x, y) == want &&
          !(want == tile::kDiamond && v.State(x, y) == 3))
        out.push_back({x, y});
  const int short_by = n.snap.Get(&Session::diamonds_needed) -
                       n.snap.Get(&Session::diamonds_collected) -
                       static_cast<int>(out.size());
  if (!exit_open && short_by > 0) DropSpots(v, n, &out);
  return out;
}

// Where the hero can dig the sand from under a rock so that it falls onto a
// butterfly's beat or onto a magic wall that still works: the ways of making
// diamonds when those lying about are too few.
void Searcher::DropSpots(const View& v, const Node& n,
                         std::vector<Cell>* out) const {
  std::vector<uint8_t> zone(w_ * h_, 0);
  auto idx = [&](int x, int y) { return (x - 1) * h_ + (y - 1); };
  std::vector<Cell> stack;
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
  const bool magic = n.snap.Get(&Session::magic_wall_time) != 0;
  for (int x = 1; x <= w_; ++x) {
    for (int y = 1; y < h_; ++y) {
      if (v.Tile(x, y) != tile::kRock || v.State(x, y) != 0) continue;
      const TileCode first = v.Tile(x, y + 1);
      if (first != tile::kSand && first != tile::kEmpty) continue;
      for (int k = 2; k <= 10 && y + k <= h_; ++k) {
        const TileCode t = v.Tile(x, y + k);
        if (zone[idx(x, y + k)] || (magic && t == tile::kMagicWall)) {
          out->push_back({x, y + 1});
          break;
        }
        if (t != tile::kEmpty) break;
      }
    }
  }
}

int Searcher::Distance(const View& v, Cell hero,
                       const std::vector<Cell>& targets) {
  if (targets.empty()) return kUnreachable;
  std::fill(dist_.begin(), dist_.end(), kUnreachable);
  // Small integer costs: a bucket queue is Dijkstra without a heap.
  std::vector<std::vector<Cell>> buckets(8);
  auto idx = [&](int x, int y) { return (x - 1) * h_ + (y - 1); };
  for (const Cell& t : targets) {
    dist_[idx(t.x, t.y)] = 0;
    buckets[0].push_back(t);
  }
  int d = 0;
  size_t pending = targets.size();
  while (pending > 0 && d < kUnreachable) {
    auto& bucket = buckets[d % buckets.size()];
    while (!bucket.empty()) {
      const Cell c = bucket.back();
      bucket.pop_back();
      --pending;
      if (dist_[idx(c.x, c.y)] != d) continue;
      if (c.x == hero.x && c.y == hero.y) return d;
      static constexpr int kDx[4] = {1, -1, 0, 0};
      static constexpr int kDy[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const int nx = c.x + kDx[k];
        const int ny = c.y + kDy[k];
        if (nx < 1 || ny < 1 || nx > w_ || ny > h_) continue;
        const int cost = CrossCost(v.Tile(nx, ny));
        if (cost == 0) continue;
        const int nd = d + cost;
        if (nd < dist_[idx(nx, ny)]) {
          dist_[idx(nx, ny)] = nd;
          buckets[nd % buckets.size()].push_back({nx, ny});
          ++pending;
        }
      }
    }
    ++d;
  }
  return kUnreachable;
}

uint64_t Searcher::Key(const View& v, Cell hero, const Node& n) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  mix(static_cast<uint64_t>(hero.x) << 8 | static_cast<uint64_t>(hero.y));
  const int local = options_.local;
  const int x1 = local > 0 ? std::max(1, hero.x - local) : 1;
  const int x2 = local > 0 ? std::min(w_, hero.x + local) : w_;
  const int y1 = local > 0 ? std::max(1, hero.y - local) : 1;
  const int y2 = local > 0 ? std::min(h_, hero.y + local) : h_;
  for (int x = x1; x <= x2; ++x) {
    for (int y = y1; y <= y2; ++y) {
      TileCode t = v.Tile(x, y);
      uint8_t s = v.State(x, y);
      const bool near = std::abs(x - hero.x) <= options_.near &&
                        std::abs(y - hero.y) <= options_.near;
      // Which way the hero dug through sand seldom matters; telling those
      // caves apart would drown the search in tunnels.
      if (t == tile::kSand && !options_.exact_sand) t = tile::kEmpty;
      if (!near) {
        if (IsEnemy(t) || IsExplosion(t)) t = tile::kEmpty, s = 0;
        if (t == tile::kAmoeba) s = 0;
      } else if (t == tile::kAmoeba) {
        s = 0;
      }
      mix(t);
      mix(s);
    }
  }
  if (Waiting(n)) mix(static_cast<uint64_t>(n.g) << 24);
  mix(static_cast<uint64_t>(n.stage) << 8 | static_cast<uint64_t>(n.collected));
  // Far amoeba is left out cell by cell, but its growth still makes the
  // cave a new one: waiting for it to fill its room is a real choice.
  mix(static_cast<uint64_t>(n.snap.Get(&Session::amoeba_count)));
  const int magic = n.snap.Get(&Session::magic_wall_time);
  mix(magic > 0 ? 1 : magic < 0 ? 2 : 3);
  // A push works one time in five: trying again is not a repeat.
  mix(static_cast<uint64_t>(std::min(n.tries, 24)) << 16);
  if (options_.time_bucket > 0)
    mix(static_cast<uint64_t>(n.g / options_.time_bucket));
  return h;
}

double Searcher::Score(Node& n, bool* alive) {
  const View& v = ViewOf(n.snap);
  Cell hero;
  *alive = FindHero(v, &hero);
  if (!*alive) return 0;
  const int needed = n.snap.Get(&Session::diamonds_needed);
  const int collected = n.snap.Get(&Session::diamonds_collected);
  Advance(n, v, hero);
  const int stages_left = static_cast<int>(options_.stages.size()) - n.stage +
                          std::max(0, needed - collected) + 1;
  const int d =
      Waiting(n) ? 0 : Distance(v, hero, Targets(v, n, collected >= needed));
  return stages_left * kStageWeight + d + options_.time_weight * n.g;
}

bool Searcher::Breaks(const Snapshot& s) const {
  if (s.Get(&Session::amoeba_count) == 0) return false;
  const View& now = ViewOf(s);
  const View& start = ViewOf(engine_.root());
  for (const Waypoint& g : options_.guards)
    if (now.Tile(g.x, g.y) != start.Tile(g.x, g.y)) return true;
  return false;
}

std::string Searcher::PathTo(int node) const {
  std::string out;
  for (int i = node; i >= 0 && nodes_[i].parent >= 0; i = nodes_[i].parent)
    out.push_back(nodes_[i].move);
  return {out.rbegin(), out.rend()};
}

// Progress a node has made: plan stages first, then diamonds (only those
// still needed count).
int Searcher::Progress(const Node& n) const {
  const int needed = n.snap.Get(&Session::diamonds_needed);
  return n.stage * 1000 + std::min(n.collected, needed);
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
  const double f0 = Score(nodes_[root], &alive);
  const int root_progress = Progress(nodes_[root]);
  std::priority_queue<Open> open;
  std::unordered_set<uint64_t> seen;
  uint64_t order = 0;
  open.push({f0, order++, root});
  const size_t limit = nodes_.size() + budget;

  while (!open.empty() && nodes_.size() < limit) {
    const int current = open.top().node;
    open.pop();
    Snapshot parent = std::move(nodes_[current].snap);
    const int g = nodes_[current].g;
    const int stage = nodes_[current].stage;
    const int stage_start = nodes_[current].stage_start;
    const bool waiting = Waiting(nodes_[current]);
    const int tries = nodes_[current].tries;
    Cell from;
    FindHero(ViewOf(parent), &from);
    for (const Move m : moves) {
      // While the plan says wait, the hero stands still.
      if (waiting && (m.direction != 0 || m.space)) continue;
      engine_.Restore(parent);
      engine_.Step(m);
      Node child;
      child.snap = engine_.Capture();
      child.parent = current;
      child.move = MoveChar(m);
      child.g = g + 1;
      child.stage = stage;
      child.stage_start = stage_start;
      child.collected = child.snap.Get(&Session::diamonds_collected);
      const int state = child.snap.Get(&Session::game_state);
      if (Completed(child.snap)) {
        nodes_.push_back(std::move(child));
        return static_cast<int>(nodes_.size()) - 1;
      }
      if (state != 3) continue;  // dead, or out of time
      if (Breaks(child.snap)) continue;
      const double f = Score(child, &alive);
      if (!alive) continue;
      const View& v = ViewOf(child.snap);
      Cell hero;
      FindHero(v, &hero);
      if (hero.x == from.x && hero.y == from.y &&
          (m.direction == kLeft || m.direction == kRight) && !m.space)
        child.tries = tries + 1;
      const uint64_t key = Key(v, hero, child);
      if (!seen.insert(key).second) continue;
      child.key = key;
      if (child.collected > result->best_collected) {
        result->best_collected = child.collected;
        best_node_ = static_cast<int>(nodes_.size());
      }
      nodes_.push_back(std::move(child));
      const int index = static_cast<int>(nodes_.size()) - 1;
      if (commit && Progress(nodes_[index]) > root_progress &&
          !banned.count(key))
        return index;
      open.push({f, order++, index});
    }
    if (options_.verbose && nodes_.size() % 20000 < 9)
      std::fprintf(stderr, "  %zu nodes, best %d diamonds\n", nodes_.size(),
                   result->best_collected);
  }
  return -1;
}

Result Searcher::Run() {
  Result result;
  result.best_collected = -1;
  Node root;
  size_t used = 0;
  root.snap = Replay(engine_, options_.prefix, &used);
  root.collected = root.snap.Get(&Session::diamonds_collected);
  const std::string prefix = options_.prefix.substr(0, used);
  auto done = [&](int node) {
    result.found = true;
    result.moves = prefix + PathTo(node);
    result.time_left = nodes_[node].snap.Get(&Session::time_left);
    result.nodes = nodes_.size();
    return result;
  };
  nodes_.push_back(std::move(root));
  if (Completed(nodes_[0].snap)) return done(0);
  bool alive = true;
  Score(nodes_[0], &alive);

  if (!options_.commit) {
    const int goal = Segment(0, {}, options_.max_nodes, false, &result);
    if (goal >= 0) return done(goal);
  } else {
    // Greedy with backtracking: each segment searches for the next bit of
    // progress and commits to the first it finds; a segment that finds
    // nothing sends the search back one commitment, which then looks for
    // another way forward.
    struct Commit {
      int node;
      Snapshot snap;
      std::unordered_set<uint64_t> banned;
    };
    std::vector<Commit> stack;
    stack.push_back({0, nodes_[0].snap, {}});
    while (!stack.empty() && nodes_.size() < options_.max_nodes) {
      Commit& top = stack.back();
      nodes_[top.node].snap = top.snap;
      const int goal =
          Segment(top.node, top.banned, options_.segment_nodes, true, &result);
      if (goal >= 0 && Completed(nodes_[goal].snap)) return done(goal);
      if (goal < 0) {
        const uint64_t failed = nodes_[top.node].key;
        stack.pop_back();
        if (!stack.empty()) stack.back().banned.insert(failed);
        continue;
      }
      stack.push_back({goal, nodes_[goal].snap, {}});
    }
  }
  result.nodes = nodes_.size();
  result.best_moves = prefix + PathTo(best_node_);
  return result;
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
  m.collected = s.Get(&Session::diamonds_collected);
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
    r.time_left = s.Get(&Session::time_left);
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

}  // namespace qz::before
