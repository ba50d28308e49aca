#include "scenario.hpp"

#include <gtest/gtest.h>

#include "game/moves.hpp"
#include "game/random.hpp"
#include "game/scan.hpp"
#include "platform/sound.hpp"
#include "platform/window.hpp"
#include "resources/text_map.hpp"

namespace qz::testing {
namespace {

struct Cell {
  TileCode tile;
  uint8_t state;
};

Cell CellOf(char c) {
  switch (c) {
    case 'R':
      return {tile::kRock, 1};
    case 'D':
      return {tile::kDiamond, 1};
    case '*':
      return {tile::kDiamond, 3};
    case 'E':
    case 'F':
    case 'G':
    case 'H':
      return {static_cast<TileCode>(tile::kEntrance1 + (c - 'E')), 0};
    default:
      break;
  }
  if (c >= '1' && c <= '6')
    return {static_cast<TileCode>(tile::kExplode1 + (c - '1')), 0};
  if (c >= 'h' && c <= 'n')
    return {static_cast<TileCode>(tile::kDiamondExplode1 + (c - 'h')), 0};
  // Characters not handled above have their text-map meaning. The map has a separate tile code for
  // each heading, but the grid keeps one tile with the heading in its state, so kSquareUp + 1
  // becomes kSquare with state 2.
  const TileCode t = TextMapTile(c);
  if (t >= tile::kSquareUp && t < tile::kSquareUp + 4)
    return {tile::kSquare, static_cast<uint8_t>(t - tile::kSquareUp + 1)};
  if (t >= tile::kButterflyUp && t < tile::kButterflyUp + 4)
    return {tile::kButterfly, static_cast<uint8_t>(t - tile::kButterflyUp + 1)};
  return {t, 0};
}

char CharOf(TileCode t, uint8_t s) {
  switch (t) {
    case tile::kExit:
      return 'X';
    case tile::kWall:
      return 'w';
    case tile::kRock:
      return s == 0 ? 'r' : 'R';
    case tile::kSand:
      return '.';
    case tile::kHero:
      return 'P';
    case tile::kDiamond:
      return s == 0 ? 'd' : s == 3 ? '*' : 'D';
    case tile::kMagicWall:
      return 'M';
    case tile::kAmoeba:
      return 'a';
    case tile::kSlime:
      return 's';
    case tile::kBlock:
      return 'W';
    case tile::kEmpty:
      return ' ';
    case tile::kExpandingWall:
      return 'x';
    case tile::kSquare:
      // The check keeps the index within the four letters: state 2 gives 'O', and a state outside
      // 1 to 4 shows as '?'.
      return s >= 1 && s <= 4 ? "oOqQ"[s - 1] : '?';
    case tile::kButterfly:
      return s >= 1 && s <= 4 ? "bBcC"[s - 1] : '?';
    default:
      break;
  }
  if (t >= tile::kExplode1 && t <= tile::kExplode6)
    return static_cast<char>('1' + t - tile::kExplode1);
  if (t >= tile::kDiamondExplode1 && t <= tile::kDiamondExplode7)
    return static_cast<char>('h' + t - tile::kDiamondExplode1);
  if (t >= tile::kEntrance1 && t <= tile::kEntrance4)
    return static_cast<char>('E' + t - tile::kEntrance1);
  return '?';
}

Direction DirectionOf(int arrow) {
  switch (arrow) {
    case vk::kLeft:
      return kLeft;
    case vk::kRight:
      return kRight;
    case vk::kUp:
      return kUp;
    case vk::kDown:
      return kDown;
    default:
      return kNone;
  }
}

// Must run before the constructor's amoeba pass, which counts amoeba_count up from the zero set
// here.
void ResetSession(const CaveFields& f) {
  session.cave_number = f.cave_number;
  session.test_mode = 0;
  session.lives = 3;
  session.score = 0;
  session.next_bonus_score = 500;
  session.scroll_x = 0;
  session.scroll_y = 0;
  session.target_scroll_x = 0;
  session.target_scroll_y = 0;
  session.time_left = f.time;
  session.diamonds_collected = 0;
  session.diamonds_needed = f.diamonds_needed;
  session.diamond_value = f.diamond_points;
  session.amoeba_count = 0;
  session.amoeba_time = f.amoeba_time;
  session.magic_wall_time = f.magic_wall_time;
  session.direction = 0;
  session.last_direction = 0;
  session.direction_held = 0;
  session.facing = kRight;
  session.game_state = f.game_state;
  session.flash = 0;
  session.bonus_flash = 0;
  session.pending_scans = 0;
}

}  // namespace

Scenario::Scenario(std::vector<std::string> rows, CaveFields f) {
  host().SetStartTimeOfDay(f.time_of_day);
  InitSoundTable();
  // Other tests in the run may have loaded the real sounds; here every copy
  // is free again by the next scan.
  for (int s = 1; s <= kSoundCount; ++s) SetSoundLength(s, 0);
  input = InputState{};
  scan_watch.after_scan = nullptr;
  ResetSession(f);

  CaveRecord& record = episode.Cave(f.cave_number);
  record = CaveRecord{};
  record.time = f.time;
  record.diamonds_needed = f.diamonds_needed;
  record.diamond_points = f.diamond_points;
  record.bonus_points = f.bonus_points;
  record.amoeba_time = f.amoeba_time;
  record.magic_wall_time = f.magic_wall_time;
  record.slime_permeability = f.slime_permeability;
  record.height = static_cast<int32_t>(rows.size());
  record.width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());

  grid = CaveGrid{};
  grid.width = record.width;
  grid.height = record.height;
  // Cells outside the picture stay block, so the rows need no border of their own.
  grid.tiles.fill(tile::kBlock);
  for (int y = 1; y <= grid.height; ++y) {
    // A failed check here does not stop the test, so the loop below also stops at the end of a
    // short row.
    EXPECT_EQ(rows[y - 1].size(), rows[0].size())
        << "rows must be equally wide";
    for (int x = 1;
         x <= grid.width && x <= static_cast<int>(rows[y - 1].size()); ++x) {
      const Cell c = CellOf(rows[y - 1][x - 1]);
      grid.Tile(x, y) = c.tile;
      grid.State(x, y) = c.state;
      record.map[CellIndex(x, y)] = c.tile;
    }
  }
  SetRandomSeed(f.seed);
  for (int x = 1; x <= grid.width; ++x) {
    for (int y = 1; y <= grid.height; ++y) {
      if (grid.Tile(x, y) == tile::kAmoeba) {
        session.amoeba_count += 1;
        // The countdown is cut to a byte: 100 stays 100, but 300 would become 44.
        grid.State(x, y) = static_cast<uint8_t>(session.amoeba_time);
      } else if (grid.Tile(x, y) == tile::kSlime) {
        GiveDripCountdown(x, y);
      }
    }
  }
  // Seeded again so that the first scan draws from f.seed on, whatever the drip countdowns did to
  // the generator.
  SetRandomSeed(f.seed);
}

void Scenario::Run(std::string_view moves) {
  const uint32_t period = ScanTicks(IsIntermission(session.cave_number));
  for (const char move : moves) {
    const int arrow = ArrowOfMove(move);
    for (const int key :
         {vk::kLeft, vk::kRight, vk::kUp, vk::kDown, vk::kSpace})
      input.key_down[key] = 0;
    if (arrow != 0) {
      input.key_down[arrow] = 1;
      // What the key handling does when the key goes down.
      session.direction = session.last_direction = DirectionOf(arrow);
    }
    if (move >= 'a' && move <= 'z') input.key_down[vk::kSpace] = 1;
    log_before_last_scan_ = host().sound_log().size();
    {
      std::lock_guard<std::mutex> lock(CaveLock());
      CaveScan();
    }
    host().Sleep(period);
  }
}

// With the newlines, row y of a cave w cells wide starts at (y - 1) * (w + 1): row 2 of a
// three-wide cave is at index 4.
std::string Scenario::Picture() const {
  std::string out;
  for (int y = 1; y <= grid.height; ++y) {
    if (y > 1) out += '\n';
    for (int x = 1; x <= grid.width; ++x)
      out += CharOf(grid.Tile(x, y), grid.State(x, y));
  }
  return out;
}

int Scenario::SoundCalls(int sound, SoundAction action) const {
  int n = 0;
  for (const auto& c : scoped_.host.sound_log())
    if (c.sound == sound && c.action == action) ++n;
  return n;
}

std::vector<SoundCall> Scenario::LastScanSounds() const {
  const auto& log = scoped_.host.sound_log();
  return {log.begin() + static_cast<std::ptrdiff_t>(log_before_last_scan_),
          log.end()};
}

std::string Rows(std::initializer_list<std::string_view> rows) {
  std::string out;
  // A flag, not a test for empty output, so that an empty first row still gets its newline.
  bool first = true;
  for (const auto row : rows) {
    if (!first) out += '\n';
    out += row;
    first = false;
  }
  return out;
}

}  // namespace qz::testing
