#include "solver/state_store.hpp"

#include <algorithm>
#include <cstring>

namespace qz::search {
namespace {

// Room for keys queued between two passes; a search steps from scan to scan,
// when the loop has read every key.
constexpr size_t kQueuedRoom = 8;

template <typename T>
void Put(std::vector<uint8_t>* out, size_t* at, const T& value) {
  std::memcpy(out->data() + *at, &value, sizeof(T));
  *at += sizeof(T);
}
template <typename T>
void Take(const std::vector<uint8_t>& in, size_t* at, T* value) {
  std::memcpy(value, in.data() + *at, sizeof(T));
  *at += sizeof(T);
}

size_t FlatSize(int width, int height) {
  const GameSnapshot* g = nullptr;
  return size_t(3) * width * height + sizeof(g->session) + sizeof(g->anim) +
         sizeof(g->random) + sizeof(g->tick_counts) + sizeof(g->key_down) +
         sizeof(uint32_t) + kQueuedRoom * sizeof(int32_t) +
         sizeof(g->shift_down) + sizeof(g->scans) + sizeof(g->ticks) +
         sizeof(uint32_t) + sizeof(uint8_t) + sizeof(uint32_t) +
         sizeof(uint64_t);
}

// Most runs are a few bytes: two fixed-size copies that overlap cost less
// than a call of memcpy.
inline void CopySmall(const uint8_t* from, size_t n, uint8_t* to) {
  if (n >= 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + n - 2, from + n - 2, 2);
  } else if (n == 1) {
    *to = *from;
  }
}

// Differences of a child's game from its parent's, as runs, appended to
// `out`; the game is handed over in pieces (its planes as the snapshot keeps
// them, the rest laid out flat), so that it never has to be laid out whole.
class RunWriter {
 public:
  // `most`: room for the longest differences there can be (`out` keeps
  // its size from game to game, so nothing is allocated or cleared).
  RunWriter(std::vector<uint8_t>* out, size_t most) : out_(out) {
    if (out_->size() < most) out_->resize(most);
  }
  size_t size() const { return at_; }

  // The next `n` bytes of both games are equal.
  void Same(size_t n) { same_ += n; }
  // The next `n` bytes of both games: `a` the parent's, `b` the child's.
  void Add(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    while (i < n) {
      // Most of a game is as its parent left it: skip it 32 and 8 bytes a
      // time.
      while (i + 256 <= n && std::memcmp(a + i, b + i, 256) == 0)
        i += 256, same_ += 256;
      while (i + 32 <= n && Same32(a + i, b + i)) i += 32, same_ += 32;
      while (i + 8 <= n && Word(a + i) == Word(b + i)) i += 8, same_ += 8;
      while (i < n && a[i] == b[i]) ++i, ++same_;
      if (i == n) break;
      size_t changed = 0;
      // A run of changes ends at the first stretch of four equal bytes:
      // shorter ones cost less kept in the run than as a run header.
      while (i + changed < n && changed < 0xFFF0) {
        if (a[i + changed] == b[i + changed]) {
          size_t equal = 0;
          while (equal < 4 && i + changed + equal < n &&
                 a[i + changed + equal] == b[i + changed + equal])
            ++equal;
          if (equal == 4 || i + changed + equal == n) break;
          changed += equal;
          continue;
        }
        ++changed;
      }
      Emit(b + i, changed);
      i += changed;
    }
  }

 private:
  static uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  static bool Same32(const uint8_t* a, const uint8_t* b) {
    return ((Word(a) ^ Word(b)) | (Word(a + 8) ^ Word(b + 8)) |
            (Word(a + 16) ^ Word(b + 16)) | (Word(a + 24) ^ Word(b + 24))) == 0;
  }
  void Emit(const uint8_t* bytes, size_t changed) {
    for (; same_ > 0xFFFF; same_ -= 0xFFFF) Head(0xFFFF, 0);
    Head(same_, changed);
    CopySmall(bytes, changed, out_->data() + at_);
    at_ += changed;
    same_ = 0;
  }
  void Head(size_t same, size_t changed) {
    const uint16_t head[2] = {static_cast<uint16_t>(same),
                              static_cast<uint16_t>(changed)};
    std::memcpy(out_->data() + at_, head, sizeof(head));
    at_ += sizeof(head);
  }

  std::vector<uint8_t>* out_;
  size_t at_ = 0;    // bytes written
  size_t same_ = 0;  // equal bytes since the last run
};

void Apply(const uint8_t* runs, size_t size, std::vector<uint8_t>* flat) {
  size_t at = 0;
  size_t i = 0;
  while (at < size) {
    uint16_t head[2];
    std::memcpy(head, runs + at, sizeof(head));
    at += sizeof(head);
    i += head[0];
    CopySmall(runs + at, head[1], flat->data() + i);
    at += head[1];
    i += head[1];
  }
}

// What follows the three planes in a flat game, laid out from `at`.
void PutRest(const Snapshot& s, std::vector<uint8_t>* out, size_t at) {
  const GameSnapshot& g = s.game;
  Put(out, &at, g.session);
  Put(out, &at, g.anim);
  Put(out, &at, g.random);
  Put(out, &at, g.tick_counts);
  Put(out, &at, g.key_down);
  Put(out, &at, static_cast<uint32_t>(g.queued_keys.size()));
  int32_t queued[kQueuedRoom] = {};
  std::copy(g.queued_keys.begin(), g.queued_keys.end(), queued);
  Put(out, &at, queued);
  Put(out, &at, g.shift_down);
  Put(out, &at, g.scans);
  Put(out, &at, g.ticks);
  Put(out, &at, s.scans);
  Put(out, &at, static_cast<uint8_t>(s.wake.asked));
  Put(out, &at, s.wake.at);
  Put(out, &at, s.cover_mark);  // last: CoverMark reads it there
}

// The mark of the cover a flat game holds (see Snapshot::cover_mark).
uint64_t CoverMark(const std::vector<uint8_t>& flat) {
  uint64_t mark = 0;
  if (flat.size() >= sizeof(mark))
    std::memcpy(&mark, flat.data() + flat.size() - sizeof(mark), sizeof(mark));
  return mark;
}

}  // namespace

bool Flatten(const Snapshot& s, std::vector<uint8_t>* out) {
  const GameSnapshot& g = s.game;
  if (g.queued_keys.size() > kQueuedRoom) return false;
  const size_t cells = size_t(g.width) * g.height;
  out->resize(FlatSize(g.width, g.height));
  size_t at = 0;
  for (const auto* plane : {&g.tiles, &g.state, &g.cover}) {
    std::memcpy(out->data() + at, plane->data(), cells);
    at += cells;
  }
  PutRest(s, out, at);
  return true;
}

void Unflatten(const std::vector<uint8_t>& flat, int width, int height,
               Snapshot* out) {
  GameSnapshot& g = out->game;
  g.width = width;
  g.height = height;
  const size_t cells = size_t(width) * height;
  // A cover the snapshot holds already is not copied again.
  const uint64_t mark = CoverMark(flat);
  const bool same_cover =
      mark != 0 && out->cover_mark == mark && g.cover.size() == cells;
  size_t at = 0;
  for (auto* plane : {&g.tiles, &g.state, &g.cover}) {
    if (plane != &g.cover || !same_cover) {
      plane->resize(cells);
      std::memcpy(plane->data(), flat.data() + at, cells);
    }
    at += cells;
  }
  Take(flat, &at, &g.session);
  Take(flat, &at, &g.anim);
  Take(flat, &at, &g.random);
  Take(flat, &at, &g.tick_counts);
  Take(flat, &at, &g.key_down);
  uint32_t count = 0;
  Take(flat, &at, &count);
  int32_t queued[kQueuedRoom] = {};
  Take(flat, &at, &queued);
  g.queued_keys.assign(queued, queued + std::min<size_t>(count, kQueuedRoom));
  Take(flat, &at, &g.shift_down);
  Take(flat, &at, &g.scans);
  Take(flat, &at, &g.ticks);
  Take(flat, &at, &out->scans);
  uint8_t asked = 0;
  Take(flat, &at, &asked);
  out->wake.asked = asked != 0;
  Take(flat, &at, &out->wake.at);
  Take(flat, &at, &out->cover_mark);
}

int StateStore::AddRoot(const Snapshot& s) {
  Clear();
  width_ = s.game.width;
  height_ = s.game.height;
  return Add(s, -1);
}

int StateStore::AddChild(const Snapshot& s) { return Add(s, loaded_); }

const uint8_t* StateStore::Arena::Keep(const uint8_t* data, size_t size) {
  if (size > kBlock) return nullptr;
  if (used_ + size > kBlock) {
    blocks_.push_back(std::make_unique<uint8_t[]>(kBlock));
    used_ = 0;
  }
  uint8_t* at = blocks_.back().get() + used_;
  std::memcpy(at, data, size);
  used_ += size;
  return at;
}

int StateStore::Add(const Snapshot& s, int parent) {
  const GameSnapshot& g = s.game;
  const size_t cells = size_t(width_) * height_;
  if (g.width != width_ || g.height != height_ ||
      g.queued_keys.size() > kQueuedRoom || g.tiles.size() != cells ||
      g.state.size() != cells || g.cover.size() != cells)
    return -1;
  Entry e;
  e.parent = parent;
  e.depth = parent < 0 ? 0 : entries_[parent].depth + 1;
  e.keyframe = parent < 0 || e.depth % keyframe_every_ == 0;
  if (e.keyframe) {
    Flatten(s, &flat_);
    e.bytes = arena_.Keep(flat_.data(), flat_.size());
    e.size = static_cast<uint32_t>(flat_.size());
  } else {
    // Only what follows the planes is laid out; the planes are compared
    // where the snapshot keeps them.
    const size_t rest = FlatSize(width_, height_) - 3 * cells;
    flat_.resize(rest);
    PutRest(s, &flat_, 0);
    // Every run holds a changed byte and is followed by four equal ones (or
    // ends a piece), so runs and their heads never take twice the game.
    RunWriter runs(&diff_, 2 * FlatSize(width_, height_) + 64);
    const uint8_t* parent_flat = loaded_flat_.data();
    runs.Add(parent_flat, g.tiles.data(), cells);
    runs.Add(parent_flat + cells, g.state.data(), cells);
    // The same mark, the same cover: nothing to compare.
    if (s.cover_mark != 0 && s.cover_mark == CoverMark(loaded_flat_))
      runs.Same(cells);
    else
      runs.Add(parent_flat + 2 * cells, g.cover.data(), cells);
    runs.Add(parent_flat + 3 * cells, flat_.data(), rest);
    e.bytes = arena_.Keep(diff_.data(), runs.size());
    e.size = static_cast<uint32_t>(runs.size());
  }
  if (e.bytes == nullptr && e.size != 0) return -1;
  entries_.push_back(e);
  const int id = static_cast<int>(entries_.size()) - 1;
  if (parent < 0) {
    loaded_ = id;
    loaded_flat_ = flat_;
  }
  return id;
}

void StateStore::Load(int id, Snapshot* out) {
  if (id != loaded_) {
    // Differences are applied from the nearest whole game up the line, or
    // from the game loaded now when it lies on that line (a search often
    // goes on with a child of the node it has just opened).
    chain_.clear();
    int at = id;
    while (at != loaded_ && !entries_[at].keyframe) {
      chain_.push_back(at);
      at = entries_[at].parent;
    }
    if (at != loaded_) {
      const Entry& whole = entries_[at];
      loaded_flat_.assign(whole.bytes, whole.bytes + whole.size);
    }
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
      const Entry& e = entries_[*it];
      Apply(e.bytes, e.size, &loaded_flat_);
    }
    loaded_ = id;
  }
  Unflatten(loaded_flat_, width_, height_, out);
}

size_t StateStore::bytes() const {
  return entries_.size() * sizeof(Entry) + arena_.bytes();
}

void StateStore::Clear() {
  entries_.clear();
  arena_.Clear();
  loaded_ = -1;
}

}  // namespace qz::search
