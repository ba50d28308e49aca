// What the amoeba will come to, for the search's sense of where diamonds are
// still to be had: shut into a room of its own (no free cell left beyond
// its room, and the room small enough that the amoeba never grows too big)
// it ripens into diamonds, a cell for each cell of the room; left to grow
// into the open it turns to rocks, as it does when its time runs out. The
// search does not play this out: it reads it off the cave's barriers, and finds
// the rocks whose fall would cork a room's neck.
//
// The amoeba may grow only through free cells (sand and space; the hero and
// enemies move on, so they count as free too): the rooms are the pieces of
// the cave that the other tiles cut, and the space an expanding wall will
// fill. They change only when a barrier does
// (a rock falls, a diamond is taken), not as the amoeba grows, so what is
// read is kept per barrier layout.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/tiles.hpp"
#include "solver/engine.hpp"
#include "solver/heuristic.hpp"

namespace qz::search {

class AmoebaOutlook {
 public:
  static constexpr int kNoCorks = 4;
  // For the cave that starts as `start`, scanned so many times a second.
  AmoebaOutlook(const View& start, double scans_per_second);

  // What one cell adds (by exclusive or) to the key of the barrier layout.
  uint64_t BarrierCode(size_t cell, TileCode t) const;
  uint64_t BarrierKey(const std::vector<uint8_t>& tiles) const;

  struct Look {
    // Cells of the rooms whose amoeba is shut in: the diamonds it ripens
    // into (those cells of a room the amoeba has not yet reached included).
    int shut = 0;
    // Every room with amoeba is shut in and together they stay small: left
    // alone, the amoeba ripens.
    bool ripens = false;
    // Where the hero digs the cell under a rock, or stands to push one, for
    // each of the rocks that together would shut every room in as they
    // come to rest in the rooms' necks, and where he goes on digging beside
    // an expanding wall that would wall a room's open side (none when
    // those cannot do it).
    std::vector<Cell> corks;
    // Rocks the hero still has to bring down before the amoeba ripens:
    // none once it will, or once those that will shut it in are seeping
    // through slime; kNoCorks where rocks alone cannot shut it in (it has
    // been let out, say), or where corks were not asked for.
    int corks_to_come = 0;
    // Where rocks cannot do it: doorways in which the hero, standing
    // still, shuts the amoeba in (a cork to come until he stands there).
    std::vector<Cell> doors;
  };
  // For the cave `v` whose barrier key is `key` (the search keeps it up to
  // date cell by cell), with the amoeba's and the cave's time left
  // (seconds). Corks are looked for only when `corks` is asked.
  const Look& Of(const View& v, uint64_t key, int amoeba_time, int time_left,
                 bool corks);

 private:
  struct Rooms {
    std::vector<int> size, amoeba, depth;
    int amoeba_total = 0;
  };
  // Labels the rooms holding amoeba, the cells marked in blocked_ taken as
  // barriers too; returns the cells of the rooms shut in.
  int Label(const View& v, Rooms* rooms);
  // Shut in, a room small enough and filled in time; rooms that all do.
  bool Shut(const Rooms& r, size_t room);
  bool Ripens(const Rooms& r);
  // Scans the amoeba takes to fill a room, roughly (past deadline_: never).
  int FillScans(int size, int amoeba, int depth);
  void FindCorks(const View& v, Look* look);
  // The runs of space an expanding wall will fill (into walled_), and the
  // sand that would carry each on: the cells and where the hero digs next.
  struct Mason {
    std::vector<int> cells;
    std::vector<Cell> digs;
  };
  void Masons(const View& v, std::vector<Mason>* out);

  double scans_per_second_;
  int w_, h_;
  int limit_;  // the amoeba's count at which it turns to rocks
  int amoeba_time_ = 0;
  int deadline_ = 0;  // scans in which it must fill its rooms
  std::unordered_map<uint64_t, int> fill_;
  std::vector<int> label_;
  std::vector<uint8_t> blocked_;
  std::vector<int> depth_;
  std::vector<uint8_t> walled_;     // space an expanding wall will fill
  std::vector<uint8_t> mason_row_;  // rows with an expanding wall
  bool masons_known_ = false;       // any at all
  std::vector<Mason> masons_;
  std::vector<int> stack_;
  struct Kept {
    Look look;
    bool corks_known = false;
  };
  std::unordered_map<uint64_t, Kept> kept_;
  uint64_t last_key_ = 0;
  Kept* last_ = nullptr;
};

}  // namespace qz::search
