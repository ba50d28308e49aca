// cavesearch: finds a move string that completes a cave written as a text
// map, over the real cave scan, and checks move strings.
//
// Hints for a cave can stand in its map as comment lines of the form
// "#@ --wp 12,5 --space"; they are read as if given on the command line
// before the command line's own options.
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/text_map.hpp"
#include "solver/engine.hpp"
#include "solver/search.hpp"

namespace {

constexpr char kHelp[] =
    "usage: cavesearch --map FILE.map [options]\n"
    "  --cave N         play it as cave N (default: from the file name, else "
    "1)\n"
    "  --seed MS        UTC time of day at the start (default 0)\n"
    "  --nodes N        give up after N search nodes (default 400000)\n"
    "  --space          also try moves with Space held\n"
    "  --weight W       weight of time spent against distance (default 0.25)\n"
    "  --near N         cells around the hero where enemies count (default 4)\n"
    "  --commit         greedy: commit to each next diamond, backtrack on "
    "failure\n"
    "  --segment N      nodes per committed step (default 20000)\n"
    "  --local R        only cells within R of the hero tell states apart\n"
    "  --exact-sand     tell apart caves that differ in dug sand\n"
    "  --amoeba-first   get the amoeba to ripen before gathering\n"
    "  --bucket N       tell apart waits of N scans (default: off)\n"
    "  --wp X,Y         a cell to pass on the way (repeatable, in order)\n"
    "  --wait N|amoeba  then stand still N scans, or until the amoeba is gone\n"
    "  --collect N      then collect until N diamonds are taken\n"
    "  --drop X,Y       then get the rock at X,Y to fall\n"
    "  --guard X,Y      a cell that keeps its tile while the amoeba lives\n"
    "  --prefix MOVES   continue from these moves\n"
    "  --check MOVES    only replay MOVES and report the outcome\n"
    "  --follow MOVES   keep to the trail MOVES take at seed --from (default\n"
    "                   0), holding keys or waiting where chance differs\n"
    "  --patience N     with --follow: scans to wait at one step (default 40)\n"
    "  --no-hints       leave the map's \"#@\" lines unread\n"
    "  --show           with --check: print the cave after the moves\n"
    "  --out FILE       write the moves found to FILE\n"
    "  --verbose        progress on stderr\n"
    "Hints may also stand in the map as lines \"#@ OPTIONS\".\n";

// Cuts at white space only and knows no quotes, so a value in a hint line cannot contain a blank.
// Runs of blanks give no empty words.
std::vector<std::string> Split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<std::string> HintLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    // The mark must be the first thing on the line after blanks: in "  #@ --space" both positions
    // are 2 and the line counts, while in "w #@ --space" they are 2 and 0 and it is skipped.
    const size_t at = line.find("#@");
    if (at == std::string::npos || line.find_first_not_of(" \t") != at)
      continue;
    for (auto& w : Split(line.substr(at + 2))) out.push_back(w);
  }
  return out;
}

// Gives the letter to print for a tile.
char CellChar(qz::TileCode t) {
  switch (t) {
    case qz::tile::kExit:
      return 'X';
    case qz::tile::kWall:
      return 'w';
    case qz::tile::kRock:
      return 'r';
    case qz::tile::kSand:
      return '.';
    case qz::tile::kHero:
      return 'P';
    case qz::tile::kDiamond:
      return 'd';
    case qz::tile::kMagicWall:
      return 'M';
    case qz::tile::kSquare:
      return 'o';
    case qz::tile::kAmoeba:
      return 'a';
    case qz::tile::kSlime:
      return 's';
    case qz::tile::kButterfly:
      return 'b';
    case qz::tile::kBlock:
      return 'W';
    case qz::tile::kEmpty:
      return ' ';
    case qz::tile::kExpandingWall:
      return 'x';
    default:
      // Codes from kEntrance1 up share one letter, and '*' marks a tile that has no letter of its
      // own here. The named cases above are matched first.
      return t >= qz::tile::kEntrance1 ? 'E' : '*';
  }
}

void Show(const qz::search::Snapshot& s, int w, int h) {
  const auto& v = qz::search::ViewOf(s);
  for (int y = 1; y <= h; ++y) {
    std::string row;
    for (int x = 1; x <= w; ++x) row += CellChar(v.Tile(x, y));
    std::printf("%s\n", row.c_str());
  }
}

// The cave a map is played as: its file name is its cave's name (A..P,
// X1..X4), so that intermissions run at their own pace.
int CaveNumberOf(const std::string& path) {
  // Keeps what stands between the last slash and the first dot, in upper case, so "caves/x2.map"
  // gives "X2". Without a slash the search returns npos, and adding 1 wraps to 0, which keeps the
  // whole path.
  std::string stem = path.substr(path.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find('.'));
  for (char& c : stem)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int n = 1; n <= qz::kCaveCount; ++n)
    if (stem == qz::CaveName(n)) return n;
  // A file named after no cave is played as cave 1, unless --cave says otherwise.
  return 1;
}

// An argument is either the moves themselves or '@' and the name of a file holding them. Line ends
// and blanks at the end of the file are cut off because they are not moves; this lets a file
// written by --out, which ends in a newline, be read back.
std::string ReadMoves(const std::string& arg) {
  if (!arg.empty() && arg[0] == '@') {
    std::ifstream in(arg.substr(1));
    std::string s((std::istreambuf_iterator<char>(in)),
                  std::istreambuf_iterator<char>());
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
      s.pop_back();
    return s;
  }
  return arg;
}

// The trail of `moves` at another seed, played in a child process: a cave
// run leaves the game's globals behind it, so a second run in this process
// would not start as fresh as the program does.
bool TrailAt(const qz::CaveRecord& record, int cave_number, uint32_t seed,
             const std::string& moves, std::vector<qz::search::Mark>* trail) {
  int fd[2];
  if (::pipe(fd) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fd[0]);
    FILE* out = ::fdopen(fd[1], "w");
    qz::search::Engine::Run(
        record, cave_number, seed, [&](qz::search::Engine& e) {
          // One line for each mark: the diamonds collected, the number of hero cells, then the
          // cells. A mark with 2 collected and the cells 45 and 46 is sent as "2 2 45 46".
          for (const auto& m : qz::search::Trail(e, moves)) {
            std::fprintf(out, "%d %zu", m.collected, m.heroes.size());
            for (int h : m.heroes) std::fprintf(out, " %d", h);
            std::fprintf(out, "\n");
          }
        });
    // _exit does not flush stdio, so the marks still buffered must be sent by this fclose. _exit
    // itself is used so that the child neither flushes its copies of the parent's buffers nor runs
    // the parent's exit handlers.
    std::fclose(out);
    ::_exit(0);
  }
  ::close(fd[1]);
  // The parent has just closed its own writing end; with that open, the reading below would never
  // come to an end of file.
  FILE* in = ::fdopen(fd[0], "r");
  qz::search::Mark m;
  size_t count = 0;
  while (std::fscanf(in, "%d %zu", &m.collected, &count) == 2) {
    m.heroes.assign(count, 0);
    for (auto& h : m.heroes)
      if (std::fscanf(in, "%d", &h) != 1) break;
    trail->push_back(m);
  }
  std::fclose(in);
  // The child is waited for only once the pipe has been read to its end. Waiting first could hang
  // both, with the child blocked on a full pipe and the parent on the child.
  int status = 0;
  ::waitpid(child, &status, 0);
  // When the hero never appears the child's callback does not run and no mark arrives, so an empty
  // trail is what tells the caller of it.
  return !trail->empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> cli(argv + 1, argv + argc);
  std::string map;
  for (size_t i = 0; i + 1 < cli.size(); ++i)
    if (cli[i] == "--map") map = cli[i + 1];
  for (const auto& a : cli)
    if (a == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
  if (map.empty()) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  // Hints plan a run from the start; a search carrying on from a prefix
  // that went part of the way is better off without them.
  bool hints = true;
  for (const auto& a : cli)
    if (a == "--no-hints") hints = false;
  std::vector<std::string> args;
  if (hints) args = HintLines(map);
  for (const auto& a : cli)
    if (a != "--no-hints") args.push_back(a);

  qz::search::Options options;
  uint32_t seed = 0;
  int cave_number = CaveNumberOf(map);
  std::string out_file, check, follow;
  uint32_t from = 0;
  int patience = 40;
  bool checking = false;
  bool show = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "cavesearch: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return args[++i];
    };
    if (a == "--map") {
      next();
    } else if (a == "--cave") {
      cave_number = std::stoi(next());
      if (cave_number < 1 || cave_number > qz::kCaveCount) {
        std::fprintf(stderr, "cavesearch: --cave takes 1..20\n");
        return 2;
      }
    } else if (a == "--seed") {
      seed = static_cast<uint32_t>(std::stoul(next()));
    } else if (a == "--nodes") {
      options.max_nodes = std::stoul(next());
    } else if (a == "--space") {
      options.space_moves = true;
    } else if (a == "--weight") {
      options.time_weight = std::stod(next());
    } else if (a == "--near") {
      options.near = std::stoi(next());
    } else if (a == "--commit") {
      options.commit = true;
    } else if (a == "--segment") {
      options.segment_nodes = std::stoul(next());
    } else if (a == "--local") {
      options.local = std::stoi(next());
    } else if (a == "--exact-sand") {
      options.exact_sand = true;
    } else if (a == "--amoeba-first") {
      options.amoeba_first = true;
    } else if (a == "--bucket") {
      options.time_bucket = std::stoi(next());
    } else if (a == "--wait") {
      const std::string v = next();
      qz::search::Stage st;
      if (v == "amoeba") {
        st.kind = qz::search::Stage::kWaitAmoeba;
      } else {
        st.kind = qz::search::Stage::kWaitScans;
        st.n = std::stoi(v);
      }
      options.stages.push_back(st);
    } else if (a == "--collect") {
      qz::search::Stage st;
      st.kind = qz::search::Stage::kDiamonds;
      st.n = std::stoi(next());
      options.stages.push_back(st);
    } else if (a == "--drop") {
      const std::string v = next();
      qz::search::Stage st;
      st.kind = qz::search::Stage::kDrop;
      if (std::sscanf(v.c_str(), "%d,%d", &st.x, &st.y) != 2) {
        std::fprintf(stderr, "cavesearch: bad cell '%s'\n", v.c_str());
        return 2;
      }
      options.stages.push_back(st);
    } else if (a == "--wp" || a == "--guard") {
      const std::string v = next();
      qz::search::Waypoint w;
      if (std::sscanf(v.c_str(), "%d,%d", &w.x, &w.y) != 2) {
        std::fprintf(stderr, "cavesearch: bad cell '%s'\n", v.c_str());
        return 2;
      }
      if (a == "--wp") {
        qz::search::Stage st;
        st.x = w.x;
        st.y = w.y;
        options.stages.push_back(st);
      } else {
        options.guards.push_back(w);
      }
    } else if (a == "--prefix") {
      options.prefix = ReadMoves(next());
    } else if (a == "--check") {
      check = ReadMoves(next());
      checking = true;
    } else if (a == "--follow") {
      follow = ReadMoves(next());
    } else if (a == "--from") {
      from = static_cast<uint32_t>(std::stoul(next()));
    } else if (a == "--patience") {
      patience = std::stoi(next());
    } else if (a == "--out") {
      out_file = next();
    } else if (a == "--show") {
      show = true;
    } else if (a == "--verbose") {
      options.verbose = true;
    } else {
      std::fprintf(stderr, "cavesearch: unknown option '%s'\n", a.c_str());
      return 2;
    }
  }

  qz::CaveRecord record;
  const std::string status = qz::ImportTextMapFile(map, &record);
  if (!status.empty()) {
    std::fprintf(stderr, "cavesearch: %s does not import (\"%s\")\n",
                 map.c_str(), status.c_str());
    return 2;
  }

  int rc = 1;
  std::vector<qz::search::Mark> trail;
  if (!follow.empty() && !TrailAt(record, cave_number, from, follow, &trail)) {
    std::fprintf(stderr, "cavesearch: %s: the hero never appears at %u\n",
                 map.c_str(), from);
    return 1;
  }
  const bool appeared = qz::search::Engine::Run(
      record, cave_number, seed, [&](qz::search::Engine& e) {
        if (checking) {
          size_t used = 0;
          const auto s = qz::search::Replay(e, check, &used);
          const bool done = qz::search::Completed(s);
          std::printf(
              "{\"completed\": %s, \"moves\": %zu, \"time_left\": %d, "
              "\"diamonds_collected\": %d, \"game_state\": %d}\n",
              done ? "true" : "false", used, s.Get(&qz::Session::time_left),
              s.Get(&qz::Session::diamonds_collected),
              s.Get(&qz::Session::game_state));
          if (show) Show(s, e.width(), e.height());
          rc = done ? 0 : 1;
          return;
        }
        const auto r = follow.empty()
                           ? qz::search::Solve(e, options)
                           : qz::search::Follow(e, follow, trail, patience);
        if (options.verbose)
          std::fprintf(stderr,
                       "cavesearch: %zu nodes, %zu scans, %zu bytes, %llu "
                       "distances (%llu reused)\n",
                       r.nodes, r.steps, r.bytes,
                       static_cast<unsigned long long>(r.distances),
                       static_cast<unsigned long long>(r.distances_reused));
        if (!r.found) {
          std::fprintf(
              stderr,
              "cavesearch: %s: no solution in %zu nodes (best: %d diamonds)\n",
              map.c_str(), r.nodes, r.best_collected);
          std::fprintf(stderr, "best: %s\n", r.best_moves.c_str());
          return;
        }
        std::fprintf(stderr,
                     "cavesearch: %s: %zu moves, %d seconds left, %zu nodes\n",
                     map.c_str(), r.moves.size(), r.time_left, r.nodes);
        std::printf("%s\n", r.moves.c_str());
        if (!out_file.empty()) {
          std::ofstream out(out_file);
          out << r.moves << "\n";
        }
        rc = 0;
      });
  if (!appeared) {
    std::fprintf(stderr, "cavesearch: %s: the hero never appears\n",
                 map.c_str());
    return 1;
  }
  return rc;
}
