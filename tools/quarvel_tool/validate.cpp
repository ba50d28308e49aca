// quarvel-tool validate: checks the caves of episodes for the faults a cave
// maker can miss: headers outside the editor's ranges, no hero or no exit,
// too few diamonds to open the exit, a hero who dies before the player can
// move. One line per problem; exit 1 when there is any.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command.hpp"
#include "file_kinds.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/headless_host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/cave_files.hpp"
#include "resources/pack.hpp"

namespace qz::tool {
namespace {

constexpr char kHelp[] =
    "usage: quarvel-tool validate [FILE.EPI | FILE.LEV | *NAME ...]\n\n"
    "Checks every cave of the given episodes (a file, or *NAME for a built-in\n"
    "episode such as *QUARVEL1 or *QUARVEL1.EPI, in any case; all built-in\n"
    "episodes when none is named) and the cave of each cave file, and prints\n"
    "one line per problem:\n"
    "  - width 20..64 and height 14..48; time 1..999, diamonds needed 1..99,\n"
    "    points 1..99, amoeba and magic wall time 0..999, slime 0..99, bonus\n"
    "    0..99; colour indices 0..15;\n"
    "  - tile codes the game does not store in a map;\n"
    "  - at least one hero and one exit inside the cave;\n"
    "  - enough diamonds for the exit: those lying about, nine for every\n"
    "    butterfly, the amoeba's room when it can be shut in, and the rocks a\n"
    "    working magic wall can turn;\n"
    "  - a hero that appears and is still alive five game seconds later when\n"
    "    the player does nothing (the cave is played headless to see).\n\n"
    "Exit status: 0 when every cave is sound, 1 when there is a problem, 2 "
    "when\n"
    "an episode or cave file cannot be read.\n";

// Game seconds the hero must outlive an idle player.
constexpr int kIdleSeconds = 5;
// Virtual milliseconds, after which a cave still without a hero is given up.
constexpr uint32_t kHeroWaitMs = 60 * 1000;

// Collects the findings for one cave. Each call to Problem prints at once and raises the count,
// which CheckCave also uses to decide whether the cave is worth playing.
struct Check {
  std::string where;
  int problems = 0;
  void Problem(const std::string& text) {
    std::printf("%s: %s\n", Shown(where).c_str(), text.c_str());
    ++problems;
  }
};

// Both bounds are allowed values. A time of 0 gives "time is 0, outside 1..999", and checking goes
// on with the next field.
void Range(Check& c, const char* field, int32_t value, int32_t low,
           int32_t high) {
  if (value < low || value > high)
    c.Problem(std::string(field) + " is " + std::to_string(value) +
              ", outside " + std::to_string(low) + ".." + std::to_string(high));
}

bool StoredCode(TileCode t) {
  switch (t) {
    case tile::kMapEmpty:
    case tile::kExit:
    case tile::kWall:
    case tile::kRock:
    case tile::kSand:
    case tile::kHero:
    case tile::kDiamond:
    case tile::kMagicWall:
    case tile::kSquare:
    case tile::kAmoeba:
    case tile::kSlime:
    case tile::kButterfly:
    case tile::kBlock:
    case tile::kEmpty:
    case tile::kExpandingWall:
      return true;
    default:
      // Accepts the whole run of codes from kSquareUp to the fourth one from kButterflyUp, so it
      // depends on the numeric order of the tile codes. A new code placed inside that run would be
      // accepted too.
      return t >= tile::kSquareUp && t < tile::kButterflyUp + 4;
  }
}

// A butterfly is stored either as the plain code or as one of four consecutive codes; both forms
// must count, as each is worth nine diamonds.
bool IsButterfly(TileCode t) {
  return t == tile::kButterfly ||
         (t >= tile::kButterflyUp && t < tile::kButterflyUp + 4);
}

// The diamonds a cave can give, as far as can be told without playing it.
int DiamondsAvailable(const CaveRecord& r, int w, int h) {
  // Coordinates start at 1 and have to lie inside the plane; CheckCave rules out larger sizes
  // before calling.
  auto at = [&](int x, int y) { return r.map[CellIndex(x, y)]; };
  int diamonds = 0, rocks = 0;
  bool magic = false;
  // Shared by all the fills below, so a second amoeba cell in a room already measured does not
  // count that room again.
  std::vector<uint8_t> seen(kPlaneSize, 0);
  int amoeba_room = 0;
  for (int x = 1; x <= w; ++x) {
    for (int y = 1; y <= h; ++y) {
      const TileCode t = at(x, y);
      if (t == tile::kDiamond) ++diamonds;
      if (IsButterfly(t)) diamonds += 9;
      if (t == tile::kRock) ++rocks;
      if (t == tile::kMagicWall) magic = true;
      if (t != tile::kAmoeba || seen[CellIndex(x, y)]) continue;
      // The amoeba's room: what it can grow into. Shut in, all of it turns
      // to diamonds; at 70 % of the cave it turns to rock instead.
      std::vector<std::pair<int, int>> stack{{x, y}};
      seen[CellIndex(x, y)] = 1;
      while (!stack.empty()) {
        // This has to be a copy, since pop_back destroys the element it came from.
        auto [cx, cy] = stack.back();
        stack.pop_back();
        ++amoeba_room;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
          const int nx = cx + dx[k], ny = cy + dy[k];
          // The bounds are tested first, so seen is not read for a neighbour outside the cave.
          if (nx < 1 || ny < 1 || nx > w || ny > h || seen[CellIndex(nx, ny)])
            continue;
          const TileCode n = at(nx, ny);
          if (n == tile::kSand || n == tile::kEmpty || n == tile::kAmoeba ||
              n == 0) {
            if (n == 0) continue;  // a hole in the map is block
            // Marked when pushed, not when popped; otherwise two neighbours could push the same
            // cell and it would be counted twice.
            seen[CellIndex(nx, ny)] = 1;
            stack.push_back({nx, ny});
          }
        }
      }
    }
  }
  // A 40 by 22 cave has 880 cells, 70 % of which is 616, so at most 615 amoeba cells can turn to
  // diamonds. The cap applies to all rooms together, and without an amoeba the sum stays 0.
  const int largest = (7 * w * h) / 10 - 1;
  diamonds += std::min(amoeba_room, largest);
  // Rocks are added only after the full pass, because the magic wall may lie behind them in scan
  // order. Three diamonds, one butterfly and ten rocks give 3 + 9 + 10 = 22, or 12 when the wall's
  // time is 0.
  if (magic && r.magic_wall_time > 0) diamonds += rocks;
  return diamonds;
}

// Plays the cave headless with no key pressed. Returns "" when the hero
// appears and lives through the idle seconds, else what went wrong.
struct IdleRun {
  HeadlessHost* host = nullptr;
  bool appeared = false;
  int scans_after = 0;
  int scans_wanted = 0;
  bool died = false;
  bool finished = false;
};
// At file level because the scan hook takes no arguments; IdleOutcome resets it for every cave.
IdleRun idle;

void IdleAfterScan() {
  // Scans that run before the game reads F12 are ignored, so the result stands and the key is
  // queued only once.
  if (idle.finished) return;
  if (!idle.appeared) {
    if (session.game_state == kPlaying) {
      // The scan that first shows the hero is not counted; the next one makes scans_after 1.
      idle.appeared = true;
    } else if (idle.host->Ticks() >= kHeroWaitMs) {
      // Leaves appeared false, which IdleOutcome reports as a hero who never appears.
      idle.finished = true;
    }
  } else {
    ++idle.scans_after;
    // Tested before the scan limit, so a death on the very last scan still counts.
    if (session.game_state == kDead) idle.died = true;
    if (idle.died || idle.scans_after >= idle.scans_wanted)
      idle.finished = true;
  }
  if (idle.finished) {
    HostEvent e;
    e.key = vk::kF12;
    idle.host->AddEvent(idle.host->Ticks(), e);
  }
}

std::string IdleOutcome(const Episode& source, int cave) {
  auto host = std::make_unique<HeadlessHost>();
  host->SetRecordSound(false);
  InstallHost(host.get());
  InitSoundTable();
  StartTickClock(512);
  episode = source;
  idle = IdleRun{};
  idle.host = host.get();
  idle.scans_wanted =
      kIdleSeconds * kGameSecondTicks / ScanTicks(IsIntermission(cave));
  scan_watch.after_scan = &IdleAfterScan;
  session.cave_number = cave;
  PlayCaves(cave, true);
  scan_watch.after_scan = nullptr;
  StopTickClock();
  InstallHost(nullptr);
  if (!idle.appeared) return "the hero never appears";
  if (idle.died)
    return "the hero dies " + std::to_string(idle.scans_after) +
           " scans after appearing when the player does nothing";
  return "";
}

// `single`: the cave of a cave file, named by the file alone.
int CheckCave(const Episode& e, int cave, const std::string& where,
              bool single) {
  Check c{single ? where : where + " " + std::string(CaveName(cave))};
  const CaveRecord& r = e.Cave(cave);
  Range(c, "width", r.width, 20, kMaxWidth);
  Range(c, "height", r.height, 14, kMaxHeight);
  Range(c, "time", r.time, 1, 999);
  Range(c, "diamonds needed", r.diamonds_needed, 1, 99);
  Range(c, "diamond points", r.diamond_points, 1, 99);
  Range(c, "amoeba time", r.amoeba_time, 0, 999);
  Range(c, "magic wall time", r.magic_wall_time, 0, 999);
  Range(c, "slime permeability", r.slime_permeability, 0, 99);
  Range(c, "bonus points", r.bonus_points, 0, 99);
  if (r.color_scheme != -1) {
    const uint32_t s = static_cast<uint32_t>(r.color_scheme);
    if ((s >> 24) != 0 || ((s >> 16) & 0xFF) > 15 || ((s >> 8) & 0xFF) > 15 ||
        (s & 0xFF) > 15)
      c.Problem("colour scheme " + std::to_string(r.color_scheme) +
                " has an index outside 0..15");
  }
  if (r.width < 1 || r.width > kMaxWidth || r.height < 1 ||
      r.height > kMaxHeight)
    return c.problems;  // nothing more can be read from such a map

  int heroes = 0, exits = 0, unknown = 0;
  for (int x = 1; x <= r.width; ++x) {
    for (int y = 1; y <= r.height; ++y) {
      const TileCode t = r.map[CellIndex(x, y)];
      heroes += t == tile::kHero;
      exits += t == tile::kExit;
      unknown += !StoredCode(t);
    }
  }
  if (unknown > 0)
    c.Problem(std::to_string(unknown) +
              " cells hold tile codes a map does not store");
  if (heroes == 0) c.Problem("no hero");
  if (exits == 0) c.Problem("no exit");
  const int available = DiamondsAvailable(r, r.width, r.height);
  if (available < r.diamonds_needed)
    c.Problem("needs " + std::to_string(r.diamonds_needed) +
              " diamonds but at most " + std::to_string(available) +
              " can be had");
  if (heroes > 0 && c.problems == 0) {
    const std::string idle_problem = IdleOutcome(e, cave);
    if (!idle_problem.empty()) c.Problem(idle_problem);
  }
  return c.problems;
}

// "1 cave", "20 caves".
std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int RunValidate(const std::vector<std::string>& args) {
  std::vector<std::string> names = args;
  if (names.empty()) {
    for (int i = 1; i <= PackEntryCount(); ++i) {
      const std::string n = PackEntryName(i);
      if (n.size() > 4 && n.substr(n.size() - 4) == ".EPI")
        names.push_back("*" + n);
    }
  }
  int problems = 0;
  size_t caves = 0, episodes = 0, cave_files = 0;
  for (const std::string& name : names) {
    auto loaded = std::make_unique<Episode>();
    // A cave file is checked as the one cave it holds; anything else is an
    // episode, a file or a built-in one.
    const bool single = (name.empty() || name[0] != '*') &&
                        KindFromName(name) == FileKind::kCave;
    const std::string status = single ? LoadCaveFile(name, &loaded->Cave(1))
                                      : LoadEpisodeArgument(name, loaded.get());
    if (!status.empty()) {
      std::fprintf(stderr, "quarvel-tool validate: cannot read %s: %s\n",
                   Shown(name).c_str(), Trimmed(status).c_str());
      return 2;
    }
    if (single) {
      problems += CheckCave(*loaded, 1, name, /*single=*/true);
      ++caves;
      ++cave_files;
      continue;
    }
    for (int cave = 1; cave <= kCaveCount; ++cave, ++caves)
      problems += CheckCave(*loaded, cave, name, /*single=*/false);
    ++episodes;
  }
  if (problems == 0) {
    std::string where;
    if (episodes > 0) where = Count(episodes, "episode", "episodes");
    if (cave_files > 0)
      where += (where.empty() ? "" : " and ") +
               Count(cave_files, "cave file", "cave files");
    std::printf("%s in %s: no problems\n",
                Count(caves, "cave", "caves").c_str(), where.c_str());
    return 0;
  }
  return 1;
}

const Registrar registrar({"validate", "check the caves of episodes for faults",
                           kHelp, &RunValidate});

}  // namespace
}  // namespace qz::tool
