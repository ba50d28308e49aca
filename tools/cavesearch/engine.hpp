// The search engine's view of a running cave: the real game session is
// played on a virtual clock up to the moment the hero appears, and from
// there the cave is stepped one scan at a time with snapshots, reproducing
// exactly what `quarvel-tool simulate` does with the same moves.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/tiles.hpp"

namespace qz::search {

// One character of a move string: L R U D hold that arrow for a scan, '.'
// holds nothing, l r u d hold the arrow with Space.
struct Move {
  uint8_t direction = 0;  // 0 none, 1 up, 2 right, 3 down, 4 left
  bool space = false;
};
char MoveChar(Move m);
bool ParseMove(char c, Move* m);

// Everything a scan, the game-second handler and the loop read between two
// scans. The planes hold only the cave's own cells; the rest of the grid is
// block and never changes during play.
struct Snapshot {
  std::vector<uint8_t> tiles;  // width * height, column-major like the planes
  std::vector<uint8_t> state;
  std::array<int32_t, 29> session{};
  std::array<int32_t, 11> anim{};
  std::array<int32_t, 6> countdown{};  // timer slots 1..5
  uint32_t seed = 0;
  uint32_t now = 0;
  uint8_t keys = 0;    // bit 0..3: arrows up/right/down/left, bit 4: Space
  uint32_t scans = 0;  // scans since the hero appeared
};

// Reads of the running cave, for heuristics and reports.
struct View {
  int width = 0;
  int height = 0;
  const uint8_t* tiles = nullptr;  // Snapshot::tiles
  const uint8_t* state = nullptr;
  TileCode Tile(int x, int y) const {
    return x < 1 || y < 1 || x > width || y > height
               ? tile::kBlock
               : tiles[(x - 1) * height + (y - 1)];
  }
  uint8_t State(int x, int y) const {
    return x < 1 || y < 1 || x > width || y > height
               ? 0
               : state[(x - 1) * height + (y - 1)];
  }
};
View ViewOf(const Snapshot& s, int width, int height);

// Named session values inside Snapshot::session.
enum SessionField : int {
  kTimeLeft,
  kDiamondsCollected,
  kDiamondsNeeded,
  kGameState,
  kAmoebaCount,
  kAmoebaTime,
  kMagicWallTime,
  kScore,
  kLives,
};

class Engine {
 public:
  // Plays `record` as cave `cave_number` of an episode (above 16: an
  // intermission, with its faster scans) in a test session from the UTC
  // time of day `seed` (ms) until the hero appears, then calls `body` with
  // the engine positioned there. Returns false when the hero never appeared.
  static bool Run(const CaveRecord& record, int cave_number, uint32_t seed,
                  const std::function<void(Engine&)>& body);

  int width() const { return width_; }
  int height() const { return height_; }

  Snapshot Capture() const;
  void Restore(const Snapshot& s);
  // Plays one scan with `m` held, from just after one scan to just after
  // the next, as simulate's key events would.
  void Step(Move m);

  const Snapshot& root() const { return root_; }

 private:
  Engine() = default;
  void RestOfPass();
  void Deliver(int key, bool down);

  int width_ = 0;
  int height_ = 0;
  Snapshot root_;
  uint32_t scans_ = 0;
};

// Replays `moves` from the root through the engine; the snapshot after the
// last move (or after the scan that completed the cave) is returned, and
// `used` gets the number of moves played.
Snapshot Replay(Engine& engine, const std::string& moves, size_t* used);

inline bool Completed(const Snapshot& s) {
  return s.session[kGameState] == 7 || s.session[kGameState] == 8;
}

}  // namespace qz::search
