// quarvel-tool prove: proves the caves of an episode, a cave file or a text
// map finishable at a set of times of day with the solver of src/solver, and
// prints one JSON object per cave and time of day.
//
// Every cave at every time of day is proven in a child process of its own:
// the solver plays on the game's global state, so each proof starts as fresh
// as a new program, and --jobs proofs run side by side. A cave's first time
// of day is proven first; the others then follow its route where chance
// lets them.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/tiles.hpp"
#include "command.hpp"
#include "file_kinds.hpp"
#include "game/session.hpp"
#include "resources/cave_files.hpp"
#include "resources/text_map.hpp"
#include "solver/engine.hpp"
#include "solver/prover.hpp"

namespace qz::tool {
namespace {

constexpr char kHelp[] =
    "usage: quarvel-tool prove FILE.EPI|FILE.LEV|FILE.MAP|*NAME [--cave N]\n"
    "           [--seeds LIST|--random N] [--seconds S] [--cpu] [--jobs N]\n"
    "           [--out DIR]\n\n"
    "Proves caves finishable: for each cave and time of day it searches for "
    "a\n"
    "route (one key per cave scan, as simulate takes them) on the game's own\n"
    "rules, and confirms it by playing it from the start. It first checks "
    "what\n"
    "can be told without playing (an exit out of reach, too few diamonds, "
    "too\n"
    "little time): such a cave is reported not finishable with the reason.\n\n"
    "  FILE.EPI or *NAME   every cave of an episode file or a built-in one\n"
    "  FILE.LEV, FILE.MAP  a cave file or a text map, played as cave 1\n"
    "  --cave N      only cave N of the episode (1..20); with a cave file or "
    "a\n"
    "                map, play it as cave N (17..20: an intermission's pace)\n"
    "  --seeds LIST  times of day in milliseconds, comma-separated, or "
    "\"all\"\n"
    "                for the nine the built-in caves are proven at (the "
    "default)\n"
    "  --random N    N times of day drawn at random instead\n"
    "  --seconds S   the time one cave at one time of day may take (default "
    "60)\n"
    "  --cpu         count those seconds as the proof's own processor time\n"
    "                (a fair measure on a machine busy with other work)\n"
    "  --jobs N      proofs run side by side (default 1)\n"
    "  --out DIR     write each route found as DIR/<cave>-<seed>.rec, which\n"
    "                `quarvel-tool replay` and the game's F9 play\n\n"
    "One JSON object a line, for each cave and time of day: \"cave\", "
    "\"seed\",\n"
    "\"proven\", \"moves\" (the route's length in scans), \"seconds\" (game\n"
    "seconds used), \"slack\" (the cave's time over those), \"still\" (the\n"
    "longest run of scans the hero stands still), \"reason\" (how it was "
    "found,\n"
    "or why not), \"finishable\" (false only where shown), \"nodes\" (the\n"
    "search nodes the proof took), \"route\".\n"
    "A progress bar goes to stderr when it is a terminal.\n\n"
    "Exit status: 0 when every cave was proven at every time of day asked "
    "for,\n"
    "1 when one was not (or a route could not be written), 2 for a bad "
    "option\n"
    "or a file that cannot be read.\n";

// The times of day the built-in caves' solutions are proven at.
constexpr uint32_t kNineSeeds[] = {
    0, 1, 3600000, 21600000, 36000000, 43200000, 54000000, 72000000, 86399999};
constexpr uint32_t kMsPerDay = 24u * 60u * 60u * 1000u;

struct Options {
  std::string source;
  int cave = 0;
  std::vector<uint32_t> seeds;
  double seconds = 60;
  bool cpu = false;
  int jobs = 1;
  std::string out;
};

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "quarvel-tool prove: %s\n", message.c_str());
  return status;
}

bool ParseCount(const std::string& text, long low, long high, long* out) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *out = std::stol(text);
  return *out >= low && *out <= high;
}

bool ParseSeeds(const std::string& text, std::vector<uint32_t>* out) {
  if (text == "all") {
    out->assign(std::begin(kNineSeeds), std::end(kNineSeeds));
    return true;
  }
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    long v = 0;
    if (!ParseCount(text.substr(start, comma - start), 0, kMsPerDay - 1, &v))
      return false;
    out->push_back(static_cast<uint32_t>(v));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !out->empty();
}

// One cave at one time of day.
struct Task {
  int cave = 0;  // its number in the episode (its pace)
  uint32_t seed = 0;
  bool first = false;  // the cave's first time of day
  // The finished proof.
  std::string json;
  std::string route;
  bool proven = false;
};

// What a child hands back: the route on the first line, the JSON object on
// the second.
std::string JsonOf(const Task& t, const search::Proof& p) {
  char numbers[160];
  std::snprintf(numbers, sizeof numbers,
                "\"moves\": %zu, \"seconds\": %d, \"slack\": %.2f, \"still\": "
                "%d, ",
                p.proven ? p.moves.size() : 0, p.proven ? p.seconds_used : 0,
                p.proven ? p.slack : 0.0, p.proven ? p.longest_still : 0);
  return std::string("{\"cave\": ") + std::to_string(t.cave) +
         ", \"name\": " + JsonString(std::string(CaveName(t.cave))) +
         ", \"seed\": " + std::to_string(t.seed) +
         ", \"proven\": " + (p.proven ? "true" : "false") + ", " + numbers +
         "\"reason\": " + JsonString(p.reason) +
         ", \"finishable\": " + (p.not_finishable ? "false" : "true") +
         ", \"nodes\": " + std::to_string(p.nodes) +
         ", \"route\": " + JsonString(p.proven ? p.moves : "") + "}";
}

// Runs in the child: proves `t` and writes the route and the JSON to `fd`.
void ProveInChild(const CaveRecord& record, const Task& t,
                  const std::string& follow, uint32_t follow_seed,
                  double seconds, bool cpu, int fd) {
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  search::ProveOptions po;
  if (cpu) {
    // The child is this proof alone: its processor time is the proof's.
    po.stop = [seconds] {
      timespec t{};
      ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
      return double(t.tv_sec) + double(t.tv_nsec) * 1e-9 > seconds;
    };
  } else {
    po.stop = [deadline] {
      return std::chrono::steady_clock::now() > deadline;
    };
  }
  po.follow = follow;
  if (!follow.empty()) {
    // Where the route took the hero at its own time of day.
    search::Engine::Run(record, t.cave, follow_seed, [&](search::Engine& e) {
      po.trail = search::Trail(e, follow);
    });
  }
  search::Proof proof;
  proof.reason = "the hero never appears";
  proof.not_finishable = true;
  search::Engine::Run(record, t.cave, t.seed, [&](search::Engine& e) {
    proof = search::Prove(e, t.cave, po);
  });
  const std::string text =
      (proof.proven ? proof.moves : "") + "\n" + JsonOf(t, proof) + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

struct Running {
  pid_t pid = -1;
  int fd = -1;
  size_t task = 0;
  std::string got;
};

void ShowProgress(size_t done, size_t total) {
  constexpr int kWidth = 30;
  const int filled = total == 0 ? kWidth : int(done * kWidth / total);
  std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, '.').c_str(), done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Writes the route as a recording through simulate, which plays it once
// more on the game's own loop; false when that run did not finish the cave.
bool WriteRoute(const std::string& episode_file, const Task& t,
                const std::string& path) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const std::string cave = std::to_string(t.cave);
    const std::string seed = std::to_string(t.seed);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::execl("/proc/self/exe", "quarvel-tool", "simulate", "--episode",
            episode_file.c_str(), "--cave", cave.c_str(), "--seed",
            seed.c_str(), "--moves", t.route.c_str(), "--record", path.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::filesystem::exists(path);
}

int RunProve(const std::vector<std::string>& args) {
  Options o;
  bool random = false;
  long random_count = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--cpu") {
      o.cpu = true;
      continue;
    }
    if (!a.empty() && a[0] == '-' && a.size() > 1 && a[1] == '-') {
      if (i + 1 >= args.size()) return Fail(a + " needs a value", 2);
      const std::string v = args[++i];
      long n = 0;
      if (a == "--cave") {
        if (!ParseCount(v, 1, kCaveCount, &n))
          return Fail("--cave takes a number from 1 to 20", 2);
        o.cave = static_cast<int>(n);
      } else if (a == "--seeds") {
        o.seeds.clear();
        if (!ParseSeeds(v, &o.seeds))
          return Fail(
              "--seeds takes \"all\" or milliseconds of the day "
              "(0..86399999) separated by commas",
              2);
      } else if (a == "--random") {
        if (!ParseCount(v, 1, 1000, &random_count))
          return Fail("--random takes a number from 1 to 1000", 2);
        random = true;
      } else if (a == "--seconds") {
        if (!ParseCount(v, 1, 86400, &n))
          return Fail("--seconds takes a number from 1", 2);
        o.seconds = static_cast<double>(n);
      } else if (a == "--jobs") {
        if (!ParseCount(v, 1, 256, &n))
          return Fail("--jobs takes a number from 1 to 256", 2);
        o.jobs = static_cast<int>(n);
      } else if (a == "--out") {
        o.out = v;
      } else {
        return Fail("unknown option " + a + " (try --help)", 2);
      }
    } else if (o.source.empty()) {
      o.source = a;
    } else {
      return Fail("one file at a time (try --help)", 2);
    }
  }
  if (o.source.empty()) return Fail("which cave? (try --help)", 2);
  if (random && !o.seeds.empty())
    return Fail("--seeds and --random go one at a time", 2);
  if (random) {
    std::mt19937 draw(std::random_device{}());
    for (long k = 0; k < random_count; ++k)
      o.seeds.push_back(static_cast<uint32_t>(draw() % kMsPerDay));
  }
  if (o.seeds.empty())
    o.seeds.assign(std::begin(kNineSeeds), std::end(kNineSeeds));

  // The caves, as the episode in memory holds them.
  std::vector<int> caves;
  const FileKind kind = KindFromName(o.source);
  std::string status;
  const bool is_episode = o.source[0] == '*' || kind == FileKind::kEpisode;
  if (is_episode) {
    status = o.source[0] == '*' ? LoadEpisode(BuiltInEpisodeName(o.source))
                                : LoadEpisodeFile(o.source, &episode);
    if (o.cave != 0) {
      caves.push_back(o.cave);
    } else {
      for (int c = 1; c <= kCaveCount; ++c) caves.push_back(c);
    }
  } else {
    auto record = std::make_unique<CaveRecord>();
    status = kind == FileKind::kCave
                 ? LoadCaveFile(o.source, record.get())
                 : ImportTextMapFile(o.source, record.get());
    const int as = o.cave != 0 ? o.cave : 1;
    if (status.empty()) episode.Cave(as) = *record;
    caves.push_back(as);
  }
  if (!status.empty())
    return Fail("cannot read " + Shown(o.source) + ": " + Trimmed(status), 2);
  if (!o.out.empty()) {
    std::error_code error;
    std::filesystem::create_directories(o.out, error);
    if (!std::filesystem::is_directory(o.out))
      return Fail("cannot make the folder " + Shown(o.out), 2);
  }

  std::vector<Task> tasks;
  for (const int c : caves)
    for (size_t s = 0; s < o.seeds.size(); ++s)
      tasks.push_back({c, o.seeds[s], s == 0, "", "", false});
  // A cave's later times of day wait for its first.
  std::map<int, size_t> first_of;
  for (size_t i = 0; i < tasks.size(); ++i)
    if (tasks[i].first) first_of[tasks[i].cave] = i;
  std::vector<bool> started(tasks.size(), false), finished(tasks.size());
  std::vector<Running> running;
  const bool bar = ::isatty(2) != 0;
  size_t done = 0;
  if (bar) ShowProgress(0, tasks.size());
  std::fflush(stdout);

  auto ready = [&](size_t i) {
    return tasks[i].first || finished[first_of[tasks[i].cave]];
  };
  auto start = [&](size_t i) {
    int fd[2];
    if (::pipe(fd) != 0) return false;
    const Task& first = tasks[first_of[tasks[i].cave]];
    const std::string follow = tasks[i].first ? "" : first.route;
    const CaveRecord record = episode.Cave(tasks[i].cave);
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fd[0]);
      ::close(fd[1]);
      return false;
    }
    if (pid == 0) {
      ::close(fd[0]);
      ProveInChild(record, tasks[i], follow, first.seed, o.seconds, o.cpu,
                   fd[1]);
      ::close(fd[1]);
      ::_exit(0);
    }
    ::close(fd[1]);
    running.push_back({pid, fd[0], i, ""});
    started[i] = true;
    return true;
  };

  int rc = 0;
  while (done < tasks.size()) {
    for (size_t i = 0; i < tasks.size() && int(running.size()) < o.jobs; ++i)
      if (!started[i] && ready(i) && !start(i))
        return Fail("cannot start a proof", 2);
    std::vector<pollfd> fds;
    for (const Running& r : running) fds.push_back({r.fd, POLLIN, 0});
    if (fds.empty()) break;
    ::poll(fds.data(), fds.size(), -1);
    for (size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      Running& r = running[k];
      char buffer[4096];
      const ssize_t n = ::read(r.fd, buffer, sizeof buffer);
      if (n > 0) {
        r.got.append(buffer, static_cast<size_t>(n));
        continue;
      }
      ::close(r.fd);
      int child_status = 0;
      ::waitpid(r.pid, &child_status, 0);
      Task& t = tasks[r.task];
      const size_t line = r.got.find('\n');
      if (line == std::string::npos) {
        t.json = "{\"cave\": " + std::to_string(t.cave) +
                 ", \"seed\": " + std::to_string(t.seed) +
                 ", \"proven\": false, \"reason\": \"the proof broke off\"}";
      } else {
        t.route = r.got.substr(0, line);
        t.json = r.got.substr(line + 1);
        while (!t.json.empty() && t.json.back() == '\n') t.json.pop_back();
      }
      t.proven = !t.route.empty();
      if (t.proven && !o.out.empty()) {
        // simulate reads the cave from an episode: a loose cave goes into a
        // file of its own at its place.
        std::string from = o.source;
        std::string temporary;
        if (!is_episode) {
          temporary = o.out + "/.prove-" + std::to_string(::getpid()) + ".epi";
          SaveEpisodeFile(temporary, episode);
          from = temporary;
        }
        const std::string path = o.out + "/" + std::string(CaveName(t.cave)) +
                                 "-" + std::to_string(t.seed) + ".rec";
        if (!WriteRoute(from, t, path)) {
          std::fprintf(stderr, "quarvel-tool prove: %s not written\n",
                       Shown(path).c_str());
          rc = 1;
        }
        if (!temporary.empty()) std::filesystem::remove(temporary);
      }
      if (!t.proven) rc = 1;
      finished[r.task] = true;
      ++done;
      if (bar) std::fputs("\r\033[K", stderr);
      std::printf("%s\n", t.json.c_str());
      std::fflush(stdout);
      if (bar) ShowProgress(done, tasks.size());
      running.erase(running.begin() + static_cast<long>(k));
      break;  // the poll list no longer matches
    }
  }
  return rc;
}

const Registrar registrar({"prove",
                           "prove caves finishable at times of day, with "
                           "their routes",
                           kHelp, &RunProve});

}  // namespace
}  // namespace qz::tool
