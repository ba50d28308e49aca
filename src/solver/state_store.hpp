// Where a search keeps the games of its nodes, compactly: a game is laid out
// flat, and a node keeps only the bytes in which its game differs from its
// parent's, with a whole game every so many moves down a line so that
// putting one back applies a few short differences, never a long chain.
// Children of one move differ from their parent in a handful of cells and
// counters, so a node costs some hundred bytes instead of a whole snapshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "solver/engine.hpp"

namespace qz::search {

class StateStore {
 public:
  // A whole game is kept at every `keyframe_every`th move down a line.
  explicit StateStore(int keyframe_every = 32)
      : keyframe_every_(keyframe_every) {}

  // Keeps `s` as the first game (the search's root); returns its id.
  int AddRoot(const Snapshot& s);
  // Puts game `id` into `out` and makes it the parent of the next AddChild.
  void Load(int id, Snapshot* out);
  // Keeps `s` as a child of the game last loaded (or the root just added);
  // returns its id, or -1 when `s` cannot be laid out flat.
  int AddChild(const Snapshot& s);

  size_t games() const { return entries_.size(); }
  // Every byte kept, the bookkeeping included.
  size_t bytes() const;
  void Clear();

 private:
  struct Entry {
    int32_t parent = -1;
    uint32_t depth : 31 = 0;
    uint32_t keyframe : 1 = 0;
    const uint8_t* bytes = nullptr;  // the whole game, or its differences
    uint32_t size = 0;
  };
  // Bytes kept in blocks of a megabyte: nothing is allocated per game, and
  // no block is copied as the store grows.
  class Arena {
   public:
    const uint8_t* Keep(const uint8_t* data, size_t size);
    size_t bytes() const { return blocks_.size() * kBlock; }
    void Clear() { blocks_.clear(), used_ = kBlock; }

   private:
    static constexpr size_t kBlock = size_t(1) << 20;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    size_t used_ = kBlock;
  };
  int Add(const Snapshot& s, int parent);

  int keyframe_every_;
  std::deque<Entry> entries_;
  // Whole games, and differences as runs of (u16 same, u16 changed,
  // changed bytes).
  Arena arena_;
  std::vector<uint8_t> diff_;  // scratch
  int loaded_ = -1;
  std::vector<uint8_t> loaded_flat_;
  std::vector<uint8_t> flat_;  // scratch
  std::vector<int> chain_;     // scratch
  int width_ = 0;
  int height_ = 0;
};

// A game laid out as bytes, always the same length for one cave; false when
// it keeps more keys in its queue than the layout has room for (between two
// scans of a search it keeps none).
bool Flatten(const Snapshot& s, std::vector<uint8_t>* out);
void Unflatten(const std::vector<uint8_t>& flat, int width, int height,
               Snapshot* out);

}  // namespace qz::search
