// quarvel-tool simulate: plays one cave through the real game session on
// the headless host in virtual time, with one held key (or none) per scan
// once the hero is in, and prints where the cave stands afterwards as JSON.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cave_json.hpp"
#include "command.hpp"
#include "file_kinds.hpp"
#include "game/moves.hpp"
#include "game/recorder.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/headless_host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/cave_files.hpp"
#include "resources/recording_files.hpp"
#include "resources/text_map.hpp"

namespace qz::tool {
namespace {

constexpr char kHelp[] =
    "usage: quarvel-tool simulate --map FILE.MAP [--seed MS] [--moves STRING] "
    "[--scans N]\n"
    "                              [--record FILE.rec] [--still yes]\n"
    "       quarvel-tool simulate --cave-file FILE.LEV [...]\n"
    "       quarvel-tool simulate --episode FILE.EPI|*NAME --cave N [...]\n\n"
    "Plays a cave as the game's test play does, without a window and in "
    "virtual\n"
    "time, and prints one JSON object describing the cave afterwards.\n\n"
    "The cave is set up and uncovered, the start wait runs and the hero comes\n"
    "in; from then on one character of --moves is used per cave scan:\n"
    "  L R U D    that arrow key held during the scan\n"
    "  l r u d    the same arrow with Space held (dig, take or push in place)\n"
    "  .          no key held\n"
    "Keys are pressed and released as a player would: a key that stays the\n"
    "same from one scan to the next stays held. After N scans (--scans, by\n"
    "default the length of --moves; scans past the moves hold nothing) the\n"
    "session is ended with F12. A cave whose hero never appears starts its N\n"
    "scans after one virtual minute. A cave that ends earlier (its exit bonus\n"
    "counted, or Space pressed after the hero was lost) is shown as it "
    "ended.\n\n"
    "Where the cave comes from (exactly one):\n"
    "  --map FILE.MAP         a text map, imported as the editor does\n"
    "  --cave-file FILE.LEV   a cave file\n"
    "  --episode FILE.EPI     an episode file (or *NAME, a built-in episode),\n"
    "  --cave N               with the number of its cave to play (1..20)\n\n"
    "  --seed MS   the UTC time of day in milliseconds (0..86399999) at which\n"
    "              the run starts; the game's random numbers follow from it\n"
    "              (default 0). The same seed and moves always give the same\n"
    "              output.\n\n"
    "  --record FILE.rec   also write the run as a recording, which\n"
    "              `quarvel-tool replay` plays back\n"
    "  --still yes  also print how long the hero stands still: "
    "\"route_scans\"\n"
    "              (scans until the exit was entered, or all of them),\n"
    "              \"still_scans\" (those of them in which no hero cell "
    "changed\n"
    "              and the move was not a Space move l r u d),\n"
    "              \"still_longest\" (the most such scans in a row) and\n"
    "              \"scan_ticks\" (160 in a cave, 80 in an intermission)\n\n"
    "Output fields: game_state, lives, score, time_left, diamonds_collected,\n"
    "diamonds_needed, diamond_value, amoeba_count, amoeba_time, "
    "magic_wall_time,\n"
    "width, height, scans (scans run after the hero appeared), completed "
    "(true\n"
    "once a hero has entered the open exit), tiles and state (one array per\n"
    "row, row 1 first, of the row's tile codes and state bytes).\n\n"
    "Exit status: 0 after a run, 2 for a bad option or a cave that cannot be\n"
    "read (with a message on stderr), 1 when the recording could not be\n"
    "written.\n";

// Compared with the host's virtual Ticks(), so a cave without a hero does not cost a minute of
// real waiting.
constexpr uint32_t kHeroWaitMs = 60 * 1000;
constexpr uint32_t kMsPerDay = 24u * 60u * 60u * 1000u;

struct Options {
  std::string map;
  std::string cave_file;
  std::string episode;
  int cave = 0;
  uint32_t seed = 0;
  std::string moves;
  int64_t scans = -1;
  std::string record;
  bool still = false;
};

enum class Phase { kWaitingForHero, kMoving, kDone };

struct RunState {
  HeadlessHost* host = nullptr;
  std::string moves;
  int64_t scans_wanted = 0;
  Phase phase = Phase::kWaitingForHero;
  int64_t scans = 0;
  bool completed = false;
  bool snapshot_taken = false;
  Snapshot snapshot;
  HeldKeys held;
  // Where the heroes stood after the last scan, for --still.
  std::vector<int> heroes;
  // Whether the move of the coming scan strains at a rock that could go.
  bool pushing = false;
  int64_t route_scans = 0, still_scans = 0, still_run = 0, still_longest = 0;
};
// The scan hook takes no arguments, so the state AfterScan and its helpers need has to live at
// file level.
RunState run;

void Send(HostEventType type, int key) {
  HostEvent e;
  e.type = type;
  e.key = key;
  run.host->AddEvent(run.host->Ticks(), e);
}

// Changes the held keys to those of `move`. The events go out one per loop
// pass, releases first, long before the next scan 160 ms later.
void HoldFor(char move) {
  // Going from R to r keeps the arrow down and adds only Space; going from r to '.' releases both.
  const HeldKeys wanted = KeysOfMove(move);
  ChangeKeys(run.held, wanted, [](bool down, int key) {
    Send(down ? HostEventType::kKeyDown : HostEventType::kKeyUp, key);
  });
  // The next call works out its changes against this value; a stale one would repeat presses or
  // miss releases.
  run.held = wanted;
}

// The index must not be negative. With moves "RR" and --scans 5, indexes 2 to 4 give '.', which
// releases what the last move held.
char MoveOf(int64_t index) {
  return index < static_cast<int64_t>(run.moves.size()) ? run.moves[index]
                                                        : '.';
}

std::vector<int> HeroCells() {
  std::vector<int> out;
  for (int y = 1; y <= grid.height; ++y)
    for (int x = 1; x <= grid.width; ++x)
      if (grid.tiles[CellIndex(x, y)] == tile::kHero)
        out.push_back(CellIndex(x, y));
  return out;
}

// Whether `move`, pressed with the cave as it stands, pushes sideways at a
// resting rock with room beyond it. Such a push goes through only now and
// then, so a player straining at the rock acts even when nothing moves.
bool PushesARock(char move) {
  const int step = move == 'L' || move == 'l'   ? -1
                   : move == 'R' || move == 'r' ? 1
                                                : 0;
  if (step == 0) return false;
  for (const int cell : run.heroes) {
    const int x = cell / kMaxHeight + 1, y = cell % kMaxHeight + 1;
    const int beyond = x + 2 * step;
    if (beyond < 1 || beyond > grid.width) continue;
    if (grid.tiles[CellIndex(x + step, y)] == tile::kRock &&
        grid.state[CellIndex(x + step, y)] == 0 &&
        grid.tiles[CellIndex(beyond, y)] == tile::kEmpty)
      return true;
  }
  return false;
}

// A scan of the route stands still when no hero moved in it and its move
// was neither one of Space's, which act without moving on purpose, nor a
// push at a rock that could go.
void CountStill(bool moving) {
  std::vector<int> now = HeroCells();
  if (moving && !run.completed) {
    const char move = MoveOf(run.scans - 1);
    const bool still =
        now == run.heroes && !(move >= 'a' && move <= 'z') && !run.pushing;
    run.route_scans = run.scans;
    run.still_run = still ? run.still_run + 1 : 0;
    run.still_scans += still;
    run.still_longest = std::max(run.still_longest, run.still_run);
  }
  run.heroes = std::move(now);
}

// The snapshot is taken before F12 is queued, so it shows the cave as the last wanted scan left
// it. Scans may still run until the game reads the key; kDone makes AfterScan ignore them.
void Finish() {
  run.snapshot = TakeSnapshot();
  run.snapshot_taken = true;
  run.phase = Phase::kDone;
  Send(HostEventType::kKeyDown, vk::kF12);
}

// Runs at the end of every scan, under the cave lock.
void AfterScan() {
  if (run.phase == Phase::kDone) return;
  if (run.phase == Phase::kWaitingForHero) {
    if (session.game_state != kPlaying && run.host->Ticks() < kHeroWaitMs)
      return;
    run.phase = Phase::kMoving;
    CountStill(false);
  } else {
    ++run.scans;
    CountStill(true);
    const uint8_t state = session.game_state;
    if (state == kExitBonus || state == kExitDone) run.completed = true;
  }
  if (run.scans >= run.scans_wanted) {
    Finish();
    return;
  }
  run.pushing = PushesARock(MoveOf(run.scans));
  HoldFor(MoveOf(run.scans));
}

bool ParseNumber(const std::string& text, int64_t low, int64_t high,
                 int64_t* out) {
  // Eighteen digits stay below the int64_t limit of about 9.2e18, so the sum below cannot
  // overflow. A sign is not a digit and is refused, and *out is left alone on failure.
  if (text.empty() || text.size() > 18) return false;
  int64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  *out = v;
  return true;
}

// Returns false so that a caller can report and give up in one return statement.
bool Fail(const std::string& message) {
  std::fprintf(stderr, "quarvel-tool simulate: %s\n", Shown(message).c_str());
  return false;
}

bool ParseOptions(const std::vector<std::string>& args, Options* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size())
      return Fail("option " + a + " needs a value (try --help)");
    const std::string& v = args[++i];
    int64_t n = 0;
    if (a == "--map") {
      o->map = v;
    } else if (a == "--cave-file") {
      o->cave_file = v;
    } else if (a == "--episode") {
      o->episode = v;
    } else if (a == "--cave") {
      if (!ParseNumber(v, 1, kCaveCount, &n))
        return Fail("--cave takes a number from 1 to 20");
      o->cave = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!ParseNumber(v, 0, kMsPerDay - 1, &n))
        return Fail("--seed takes milliseconds of the day, 0 to 86399999");
      o->seed = static_cast<uint32_t>(n);
    } else if (a == "--moves") {
      if (v.find_first_not_of("LRUDlrud.") != std::string::npos)
        return Fail("--moves takes only the characters L R U D l r u d and .");
      o->moves = v;
    } else if (a == "--record") {
      o->record = v;
    } else if (a == "--still") {
      if (v != "yes" && v != "no") return Fail("--still takes yes or no");
      o->still = v == "yes";
    } else if (a == "--scans") {
      if (!ParseNumber(v, 0, 100000000, &n))
        return Fail("--scans takes a number from 0");
      o->scans = n;
    } else {
      return Fail("unknown option " + a + " (try --help)");
    }
  }
  const int sources =
      !o->map.empty() + !o->cave_file.empty() + !o->episode.empty();
  if (sources != 1)
    return Fail("give exactly one of --map, --cave-file and --episode");
  if (!o->episode.empty() && o->cave == 0)
    return Fail("--episode needs --cave N");
  if (o->episode.empty() && o->cave != 0)
    return Fail("--cave goes with --episode");
  return true;
}

// Strips spaces at both ends for use inside a message. A status of spaces alone comes back
// unchanged, so substr is never called with npos as its start.
std::string Trimmed(const std::string& status) {
  const auto first = status.find_first_not_of(' ');
  const auto last = status.find_last_not_of(' ');
  return first == std::string::npos ? status
                                    : status.substr(first, last - first + 1);
}

// Puts the cave into the episode in memory; the number of the cave to play.
bool LoadCave(const Options& o, int* cave_number) {
  std::string status;
  std::string from;
  // The loaders report success with an empty status; other text is the reason for the failure.
  if (!o.episode.empty()) {
    from = o.episode;
    status = o.episode[0] == '*' ? LoadEpisode(BuiltInEpisodeName(o.episode))
                                 : LoadEpisodeFile(o.episode, &episode);
    *cave_number = o.cave;
  } else {
    auto record = std::make_unique<CaveRecord>();
    from = o.map.empty() ? o.cave_file : o.map;
    status = o.map.empty() ? LoadCaveFile(o.cave_file, record.get())
                           : ImportTextMapFile(o.map, record.get());
    // A single cave is read into its own record first and takes slot 1 only on success, so a
    // failed read leaves the episode untouched.
    if (status.empty()) episode.Cave(1) = *record;
    *cave_number = 1;
  }
  if (!status.empty())
    return Fail("cannot read " + from + ": " + Trimmed(status));
  return true;
}

// The run's one cave, for --record.
std::string g_record_path;
// Stays false when the sink is never called, so a run that yields no recording also ends with exit
// status 1.
bool g_record_written = false;
void SaveRun(const Recording& recording) {
  g_record_written = SaveRecordingFile(g_record_path, recording);
}
const RecordingSink kRecordSink{nullptr, &SaveRun};

int RunSimulate(const std::vector<std::string>& args) {
  Options o;
  if (!ParseOptions(args, &o)) return 2;
  int cave_number = 1;
  if (!LoadCave(o, &cave_number)) return 2;

  auto host = std::make_unique<HeadlessHost>();
  host->SetStartTimeOfDay(o.seed);
  host->SetRecordSound(false);
  host->SetClockJump(true);
  InstallHost(host.get());
  InitSoundTable();
  StartTickClock(512);

  run = RunState{};
  run.host = host.get();
  run.moves = o.moves;
  run.scans_wanted =
      o.scans >= 0 ? o.scans : static_cast<int64_t>(o.moves.size());
  scan_watch.after_scan = &AfterScan;
  session.cave_number = cave_number;
  g_record_path = o.record;
  g_record_written = false;
  if (!o.record.empty()) SetRecordingSink(&kRecordSink);
  PlayCaves(cave_number, true);
  SetRecordingSink(nullptr);
  scan_watch.after_scan = nullptr;
  StopTickClock();
  InstallHost(nullptr);

  // A cave that ended by itself is shown as it ended.
  std::string extra;
  if (o.still) {
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "  \"route_scans\": %lld,\n  \"still_scans\": %lld,\n"
                  "  \"still_longest\": %lld,\n  \"scan_ticks\": %d,\n",
                  static_cast<long long>(run.route_scans),
                  static_cast<long long>(run.still_scans),
                  static_cast<long long>(run.still_longest),
                  ScanTicks(IsIntermission(cave_number)));
    extra = figures;
  }
  PrintCaveJson(run.snapshot_taken ? run.snapshot : TakeSnapshot(), run.scans,
                run.completed, extra);
  if (!o.record.empty() && !g_record_written) {
    std::fprintf(stderr, "quarvel-tool simulate: cannot write %s\n",
                 Shown(o.record).c_str());
    return 1;
  }
  return 0;
}

const Registrar registrar(
    {"simulate", "play a cave headless with recorded moves, print JSON", kHelp,
     &RunSimulate});

}  // namespace
}  // namespace qz::tool
