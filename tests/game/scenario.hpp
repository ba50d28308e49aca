// Cave rule tests as pictures: a small cave written as rows of text-map
// characters, the keys held in each scan, and the rows the scans leave.
//
// Legend, besides the text map's own characters (X w r . P d M a s W x
// o O q Q b B c C, blank = empty):
//   R D   a falling rock / diamond        *      a spent diamond
//   1..6  explosion stages 31..36         h..n   diamond-explosion
//   stages 57..63 E F G H  entrance stages 78..81       ?      any other tile
//   (output only)
// P is the hero itself, not its start cell: no cave set-up runs. Squares and
// butterflies are drawn by their heading, as the map writes them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/session.hpp"
#include "test_host.hpp"

namespace qz::testing {

// Record fields and starting values a scenario may set.
struct CaveFields {
  int32_t time = 100;
  int32_t diamonds_needed = 10;
  int32_t diamond_points = 5;
  int32_t bonus_points = 8;
  int32_t amoeba_time = 100;
  int32_t magic_wall_time = 0;
  int32_t slime_permeability = 0;
  int cave_number = 1;
  GameState game_state = kPlaying;
  uint32_t seed = 0;         // the generator's seed before the first scan
  uint32_t time_of_day = 0;  // UTC ms of the first scan (for RandomizeSeed)
};

class Scenario {
 public:
  // Sets the grid, the session and the played record as the cave set-up
  // would (amoeba countdowns, drip countdowns, preset headings), without
  // the entrance: the hero is already in.
  explicit Scenario(std::vector<std::string> rows, CaveFields fields = {});
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // One scan per character: '.' nothing held, L R U D that arrow held,
  // l r u d the arrow with Space held. A scan period of virtual time passes
  // after each scan.
  void Run(std::string_view moves);
  void Scans(int count) { Run(std::string(count, '.')); }
  // The cave in legend characters, rows joined by '\n'.
  std::string Picture() const;

  HeadlessHost& host() { return scoped_.host; }
  // Calls of `action` on `sound` logged so far (any copy).
  int SoundCalls(int sound, SoundAction action) const;
  // Sound calls logged during the last scan only.
  std::vector<SoundCall> LastScanSounds() const;

 private:
  ScopedHeadlessHost scoped_;
  size_t log_before_last_scan_ = 0;
};

// Rows joined by '\n', to compare with Picture().
std::string Rows(std::initializer_list<std::string_view> rows);

}  // namespace qz::testing
