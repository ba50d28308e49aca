#include "solver/amoeba.hpp"

#include <algorithm>
#include <cmath>

#include "solver/hash.hpp"

namespace qz::search {
namespace {

// Cells the amoeba may yet fill, or that are amoeba already. A square it
// touches bursts into space, a butterfly into diamonds, which bar it.
constexpr bool Open(TileCode t) {
  switch (t) {
    case tile::kSand:
    case tile::kEmpty:
    case tile::kMapEmpty:
    case tile::kHero:
    case tile::kAmoeba:
    case tile::kSquare:
      return true;
    default:
      return (t >= tile::kExplode1 && t <= tile::kExplode6) ||
             (t >= tile::kEntrance1 && t <= tile::kEntrance4) ||
             (t >= tile::kSquareUp && t <= tile::kSquareUp + 3);
  }
}

// Rocks tried as corks, and doorways for the hero, at most: each costs a
// labelling of the cave.
constexpr size_t kMostCorks = 48;
constexpr size_t kMostDoors = 24;
// Barrier layouts kept; met again and again while the hero digs about.
constexpr size_t kMostKept = 4096;

}  // namespace

AmoebaOutlook::AmoebaOutlook(const View& start, double scans_per_second)
    : scans_per_second_(scans_per_second),
      w_(start.width),
      h_(start.height),
      limit_(7 * start.width * start.height / 10),
      label_(size_t(start.width) * start.height, -1),
      blocked_(size_t(start.width) * start.height, 0),
      depth_(size_t(start.width) * start.height, -1),
      walled_(size_t(start.width) * start.height, 0),
      mason_row_(size_t(start.height), 0) {
  // An expanding wall grows along its row only.
  for (size_t i = 0; i < start.tiles.size(); ++i)
    if (start.tiles[i] == tile::kExpandingWall) {
      mason_row_[i % h_] = 1;
      masons_known_ = true;
    }
}

uint64_t AmoebaOutlook::BarrierCode(size_t cell, TileCode t) const {
  const uint64_t at = 0x7A3D1E55ull + cell * 0x9E3779B97F4A7C15ull;
  // Space beside an expanding wall is wall to come; sand is not.
  if (masons_known_ && (t == tile::kEmpty || t == tile::kHero) &&
      mason_row_[cell % h_])
    return MixWord(at, 2);
  // Butterflies bar the amoeba where they stand, but they walk on: keyed
  // by where they stood, the outlook would be read anew at every step.
  const bool butterfly = t == tile::kButterfly || (t >= tile::kButterflyUp &&
                                                   t <= tile::kButterflyUp + 3);
  return Open(t) || butterfly ? 0 : MixWord(at, 1);
}

uint64_t AmoebaOutlook::BarrierKey(const std::vector<uint8_t>& tiles) const {
  uint64_t key = 0;
  for (size_t i = 0; i < tiles.size(); ++i) key ^= BarrierCode(i, tiles[i]);
  return key;
}

void AmoebaOutlook::Masons(const View& v, std::vector<Mason>* out) {
  std::fill(walled_.begin(), walled_.end(), 0);
  out->clear();
  auto along = [](TileCode t) {
    return t == tile::kEmpty || t == tile::kHero || t == tile::kExpandingWall;
  };
  for (int y = 1; y <= h_; ++y) {
    if (!mason_row_[y - 1]) continue;
    // Runs of space, hero and expanding wall: those holding a wall become
    // wall. Sand that carries a run on, dug, becomes wall too.
    for (int x = 1; x <= w_;) {
      if (!along(v.Tile(x, y))) {
        ++x;
        continue;
      }
      int end = x;
      bool mason = false;
      for (; end <= w_ && along(v.Tile(end, y)); ++end)
        mason = mason || v.Tile(end, y) == tile::kExpandingWall;
      if (mason) {
        for (int k = x; k < end; ++k) walled_[(k - 1) * h_ + (y - 1)] = 1;
        Mason m;
        for (const int dir : {-1, 1}) {
          int k = dir < 0 ? x - 1 : end;
          if (k < 1 || k > w_ || v.Tile(k, y) != tile::kSand) continue;
          m.digs.push_back({k, y});
          for (; k >= 1 && k <= w_ && v.Tile(k, y) == tile::kSand; k += dir)
            m.cells.push_back((k - 1) * h_ + (y - 1));
        }
        if (!m.cells.empty()) out->push_back(m);
      }
      x = end;
    }
  }
}

int AmoebaOutlook::FillScans(int size, int amoeba, int depth) {
  const uint64_t key =
      uint64_t(size) << 40 | uint64_t(depth) << 20 | uint32_t(amoeba);
  auto [it, fresh] = fill_.try_emplace(key, 0);
  if (!fresh) return it->second;
  // Each cell with a free side grows once in a while (a growth delay that
  // shortens as the amoeba's time runs out). It fills a room no faster
  // than about three cells of every square's worth of amoeba border on
  // free ones allow, nor than its front moves, a cell every 0.7 delays (a
  // front in the open moves faster, one along a passage slower).
  auto delay = [&](double t) {
    const double left =
        amoeba_time_ > 0 ? std::max(0.0, amoeba_time_ - t / scans_per_second_)
                         : 250.0;  // a delay that wraps to a long one
    return 1.5 + left / 2;
  };
  double n = std::max(1, amoeba);
  int t = 0;
  for (; n < size && t <= deadline_; ++t)
    n += std::min(n, 3.0 * std::sqrt(n)) / delay(t);
  double front = 0;
  for (int layer = 0; layer < depth && front <= deadline_; ++layer)
    front += 0.7 * delay(front);
  it->second = std::max(t, static_cast<int>(front));
  return it->second;
}

bool AmoebaOutlook::Shut(const Rooms& r, size_t room) {
  return (r.size[room] + r.amoeba_total - r.amoeba[room]) * 5 < limit_ * 4 &&
         FillScans(r.size[room], r.amoeba[room], r.depth[room]) <= deadline_;
}

bool AmoebaOutlook::Ripens(const Rooms& r) {
  int all = 0;
  for (size_t room = 0; room < r.size.size(); ++room) {
    if (!Shut(r, room)) return false;
    all += r.size[room];
  }
  return !r.size.empty() && all * 5 < limit_ * 4;
}

int AmoebaOutlook::Label(const View& v, Rooms* rooms) {
  const int cells = w_ * h_;
  std::fill(label_.begin(), label_.end(), -1);
  rooms->size.clear();
  rooms->amoeba.clear();
  rooms->depth.clear();
  rooms->amoeba_total = 0;
  const uint8_t* tiles = v.tiles.data();
  for (int start = 0; start < cells; ++start) {
    if (tiles[start] != tile::kAmoeba || label_[start] >= 0 || blocked_[start])
      continue;
    const int room = static_cast<int>(rooms->size.size());
    int size = 0, amoeba = 0;
    stack_.clear();
    stack_.push_back(start);
    label_[start] = room;
    while (!stack_.empty()) {
      const int i = stack_.back();
      stack_.pop_back();
      ++size;
      amoeba += tiles[i] == tile::kAmoeba;
      const int x = i / h_, y = i % h_;
      const int next[4] = {x > 0 ? i - h_ : -1, x + 1 < w_ ? i + h_ : -1,
                           y > 0 ? i - 1 : -1, y + 1 < h_ ? i + 1 : -1};
      for (const int j : next) {
        if (j < 0 || label_[j] >= 0 || blocked_[j] || walled_[j] ||
            !Open(tiles[j]))
          continue;
        label_[j] = room;
        stack_.push_back(j);
      }
    }
    rooms->size.push_back(size);
    rooms->amoeba.push_back(amoeba);
    rooms->depth.push_back(0);
    rooms->amoeba_total += amoeba;
  }
  // How far each room's farthest cell lies from its amoeba.
  std::fill(depth_.begin(), depth_.end(), -1);
  stack_.clear();
  for (int i = 0; i < cells; ++i)
    if (label_[i] >= 0 && tiles[i] == tile::kAmoeba) {
      depth_[i] = 0;
      stack_.push_back(i);
    }
  for (size_t k = 0; k < stack_.size(); ++k) {
    const int i = stack_[k];
    const int x = i / h_, y = i % h_;
    const int next[4] = {x > 0 ? i - h_ : -1, x + 1 < w_ ? i + h_ : -1,
                         y > 0 ? i - 1 : -1, y + 1 < h_ ? i + 1 : -1};
    for (const int j : next) {
      if (j < 0 || label_[j] < 0 || depth_[j] >= 0) continue;
      depth_[j] = depth_[i] + 1;
      int& deepest = rooms->depth[static_cast<size_t>(label_[j])];
      deepest = std::max(deepest, depth_[j]);
      stack_.push_back(j);
    }
  }
  int shut = 0;
  for (size_t r = 0; r < rooms->size.size(); ++r)
    if (Shut(*rooms, r)) shut += rooms->size[r];
  return shut;
}

void AmoebaOutlook::FindCorks(const View& v, Look* look) {
  // A rock resting above a free cell falls, once that cell is dug out or
  // left, down to the first cell not free of everything (through slime,
  // which lets it seep on below); pushed sideways onto space, it falls from
  // there. Where it comes to rest in a room's neck, it shuts the room in.
  struct Candidate {
    std::vector<Cell> hero;  // where the hero digs, or stands to push
    std::vector<int> lands;  // where the rock comes to rest, or wall grows
    int count;               // corks it counts for
    bool seeps;              // on slime already: it comes down by itself
  };
  auto falls_from = [&](int x, int y) {
    while (y < h_) {
      const TileCode below = v.Tile(x, y + 1);
      if (below == tile::kEmpty) {
        ++y;
      } else if (below == tile::kSlime && y + 2 <= h_ &&
                 v.Tile(x, y + 2) == tile::kEmpty) {
        y += 2;
      } else {
        break;
      }
    }
    return (x - 1) * h_ + (y - 1);
  };
  auto free = [&](int x, int y) {
    const TileCode t = v.Tile(x, y);
    return t == tile::kSand || t == tile::kEmpty || t == tile::kHero;
  };
  // Doorways of the rooms: free cells between two barriers, passable the
  // other way.
  std::vector<int> doors;
  auto open = [&](int i) {
    return Open(v.tiles[static_cast<size_t>(i)]) && !walled_[i];
  };
  for (int x = 2; x < w_ && doors.size() < kMostDoors; ++x) {
    for (int y = 2; y < h_; ++y) {
      const int i = (x - 1) * h_ + (y - 1);
      if (label_[i] < 0 || v.tiles[static_cast<size_t>(i)] == tile::kAmoeba)
        continue;
      const bool across = open(i - h_) && open(i + h_);
      const bool along = open(i - 1) && open(i + 1);
      if (across != along &&
          !(across ? open(i - 1) || open(i + 1) : open(i - h_) || open(i + h_)))
        doors.push_back(i);
    }
  }
  std::vector<Candidate> candidates;
  auto consider = [&](Cell hero, int lands, bool seeps) {
    if (label_[lands] >= 0 && candidates.size() < kMostCorks)
      candidates.push_back({{hero}, {lands}, seeps ? 0 : 1, seeps});
  };
  // Sand beside an expanding wall's run, dug, walls a room's open side: a
  // cork for every cell to dig.
  for (const Mason& m : masons_)
    candidates.push_back(
        {m.digs, m.cells, static_cast<int>(m.cells.size()), false});
  for (int x = 1; x <= w_; ++x) {
    for (int y = 1; y < h_; ++y) {
      if (v.Tile(x, y) != tile::kRock || v.State(x, y) != 0) continue;
      const TileCode below = v.Tile(x, y + 1);
      if (below == tile::kSand || below == tile::kEmpty)
        consider({x, y + 1}, falls_from(x, y + 1), false);
      else if (below == tile::kSlime &&
               falls_from(x, y) != (x - 1) * h_ + y - 1)
        consider({x, y}, falls_from(x, y), true);
      for (const int dx : {-1, 1}) {
        const int to = x + dx, from = x - dx;
        if (to < 1 || to > w_ || from < 1 || from > w_) continue;
        if (v.Tile(to, y) == tile::kEmpty && free(from, y))
          consider({from, y}, falls_from(to, y), false);
      }
    }
  }
  // With every one of those rocks down the rooms are shut in, or rocks
  // alone cannot do it. Then the rocks are taken away again one by one
  // while the rooms stay shut: those left are the corks the rooms need.
  // Rocks seeping through slime are taken away last: they are kept if
  // they do.
  std::stable_partition(candidates.begin(), candidates.end(),
                        [](const Candidate& c) { return !c.seeps; });
  auto block = [&](const Candidate& c, uint8_t to) {
    for (const int i : c.lands) blocked_[i] = to;
  };
  Rooms rooms;
  for (const Candidate& c : candidates) block(c, 1);
  Label(v, &rooms);
  look->corks_to_come = kNoCorks;
  if (Ripens(rooms)) {
    look->corks_to_come = 0;
    for (const Candidate& c : candidates) {
      block(c, 0);
      Label(v, &rooms);
      if (Ripens(rooms)) continue;
      block(c, 1);
      look->corks.insert(look->corks.end(), c.hero.begin(), c.hero.end());
      look->corks_to_come += c.count;
    }
  }
  for (const Candidate& c : candidates) block(c, 0);
  if (look->corks_to_come != kNoCorks) return;
  // No rocks will do: the hero himself bars the amoeba where he stands, and
  // standing in a doorway until the room is full shuts it in.
  for (const int door : doors) {
    blocked_[door] = 1;
    Label(v, &rooms);
    blocked_[door] = 0;
    if (!Ripens(rooms)) continue;
    look->doors.push_back({door / h_ + 1, door % h_ + 1});
  }
  if (!look->doors.empty()) look->corks_to_come = 1;
}

const AmoebaOutlook::Look& AmoebaOutlook::Of(const View& v, uint64_t key,
                                             int amoeba_time, int time_left,
                                             bool corks) {
  if (kept_.size() > kMostKept) {
    kept_.clear();
    last_ = nullptr;
  }
  // What the amoeba can fill changes with the time it has left: the outlook
  // is read anew every few seconds.
  constexpr int kSeconds = 4;
  key = MixWord(key, uint64_t(uint32_t(amoeba_time / kSeconds)) << 32 |
                         uint32_t(time_left / kSeconds));
  // Most nodes share their parent's outlook.
  if (last_ != nullptr && key == last_key_ && (!corks || last_->corks_known))
    return last_->look;
  auto [it, fresh] = kept_.try_emplace(key);
  Kept& k = it->second;
  last_key_ = key;
  last_ = &k;
  if (fresh || (corks && !k.corks_known)) {
    amoeba_time_ = amoeba_time;
    // It must ripen with time to spare for gathering.
    const int cave = static_cast<int>(time_left * scans_per_second_ * 0.5);
    deadline_ =
        amoeba_time > 0
            ? std::min(cave, static_cast<int>(amoeba_time * scans_per_second_))
            : cave;
    fill_.clear();
  }
  if (fresh || (corks && !k.corks_known)) Masons(v, &masons_);
  if (fresh) {
    Rooms rooms;
    k.look.shut = Label(v, &rooms);
    k.look.ripens = Ripens(rooms);
    if (!k.look.ripens) k.look.corks_to_come = kNoCorks;  // till looked for
  }
  if (corks && !k.corks_known) {
    if (!fresh) {
      Rooms rooms;
      Label(v, &rooms);
    }
    if (!k.look.ripens) FindCorks(v, &k.look);
    k.corks_known = true;
  }
  return k.look;
}

}  // namespace qz::search
