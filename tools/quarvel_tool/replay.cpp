// quarvel-tool replay: plays a recording through the real game session on
// the headless host, in virtual time, and says whether it ends where the
// recorded cave ended.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cave_json.hpp"
#include "command.hpp"
#include "file_kinds.hpp"
#include "frame_png.hpp"
#include "game/recorder.hpp"
#include "game/scan.hpp"
#include "game/session.hpp"
#include "platform/display.hpp"
#include "platform/font.hpp"
#include "platform/headless_host.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "resources/cave_files.hpp"
#include "resources/pack_loaders.hpp"
#include "resources/recording_files.hpp"
#include "video_host.hpp"

namespace qz::tool {
namespace {

constexpr char kHelp[] =
    "usage: quarvel-tool replay FILE.rec [--check] [--screenshot PREFIX --at "
    "MS,...]\n"
    "       quarvel-tool replay --solution *NAME --cave N [...]\n\n"
    "Plays the cave of a recording (one the game keeps in its folder\n"
    "Recordings, or one `simulate --record` wrote) without a window and in\n"
    "virtual time, feeding it the recorded clock readings and keys, and\n"
    "prints the same JSON object as simulate, with one more field first:\n"
    "  \"matches\": true when the cave ends as recorded (every tile, the\n"
    "  score, the lives and the time left); for a built-in solution, which\n"
    "  keeps no end, when it completes the cave.\n\n"
    "  --check   exit 1 when the playback does not match\n"
    "  --solution *NAME --cave N   the built-in solution of that cave of a\n"
    "      built-in episode (*QUARVEL1 or *QUARVEL1.EPI, in any case)\n"
    "  --screenshot PREFIX --at MS,...   write the frame shown MS virtual\n"
    "      milliseconds after the start as PREFIX-MS.png, for each MS\n"
    "  --video OUT.webm|OUT.mp4   also write the run as a video with its\n"
    "      sound: every frame the game presents on a 60 Hz display, each\n"
    "      pixel a square block, the sound as the game's mixer makes it.\n"
    "      WebM holds VP9 (lossless: every pixel as shown) and Opus; MP4\n"
    "      holds H.264 and AAC, which every player and phone plays. A\n"
    "      progress bar shows on a terminal.\n"
    "  --scale N   the video's size: N times 320x240, N from 1 to 8\n"
    "      (default 3, 960x720)\n\n"
    "Exit status: 0 after a playback (whether or not it matches, unless\n"
    "--check), 1 for a recording that cannot be read, a playback that does\n"
    "not match under --check, or a screenshot or video that could not be\n"
    "made (a moment after the end, a file not written, a quarvel-tool built\n"
    "without FFmpeg), 2 for a bad option.\n";

// Shared by RunReplay, which fills it, and OnPump, which takes no arguments. `at` must be
// ascending; entries before `next` have been dealt with. The host is not owned and is set only
// when pictures are asked for.
struct Shots {
  std::string prefix;
  std::vector<uint32_t> at;
  size_t next = 0;
  HeadlessHost* host = nullptr;
  bool failed = false;
};
Shots shots;

// Written by AfterScan during playback and read by RunReplay afterwards, which resets all three
// before it starts.
bool hero_seen = false;
int64_t scans_after_hero = 0;
bool completed = false;

// Counts as simulate does: the scans after the one that brought the hero in.
void AfterScan() {
  // The scan that first shows kPlaying only sets the flag and is not counted: if that is scan 5 of
  // 12, the count ends at 7.
  if (!hero_seen) {
    hero_seen = session.game_state == kPlaying;
    return;
  }
  ++scans_after_hero;
  // Latched, so the result survives whatever state the session moves to next.
  if (session.game_state == kExitBonus || session.game_state == kExitDone)
    completed = true;
}

void OnPump() {
  while (shots.next < shots.at.size() &&
         shots.host->Ticks() >= shots.at[shots.next]) {
    const std::string path =
        shots.prefix + "-" + std::to_string(shots.at[shots.next]) + ".png";
    std::string error;
    if (!WriteFramePng(path, shots.host->last_frame(), &error)) {
      std::fprintf(stderr, "quarvel-tool replay: %s\n", Shown(error).c_str());
      shots.failed = true;
    }
    ++shots.next;
  }
}

// Accepts "100,250" but not "100,,250" or "100,". On false, `out` may already hold the earlier
// numbers.
bool ParseTimes(const std::string& text, std::vector<uint32_t>* out) {
  size_t start = 0;
  // The bound includes size() so that the empty part after a trailing comma, or an empty text, is
  // seen and refused.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma - start);
    // Nine digits at most, 999999999, fit in 32 bits and keep stoul from throwing.
    if (part.empty() || part.size() > 9 ||
        part.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out->push_back(static_cast<uint32_t>(std::stoul(part)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !out->empty();
}

int Fail(const std::string& message, int status) {
  // Names and options come from outside: shown as the other commands show
  // them.
  std::fprintf(stderr, "quarvel-tool replay: %s\n", Shown(message).c_str());
  return status;
}

int RunReplay(const std::vector<std::string>& args) {
  std::string file;
  std::string solution;
  int cave = 0;
  std::string video;
  int scale = 3;
  bool check = false;
  shots = Shots{};
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--solution" || args[i] == "--cave") {
      if (i + 1 >= args.size()) return Fail(args[i] + " needs a value", 2);
      if (args[i] == "--solution") {
        solution = args[++i];
      } else {
        const std::string v = args[++i];
        if (v.empty() || v.size() > 2 ||
            v.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(v) < 1 || std::stoi(v) > kCaveCount)
          return Fail("--cave takes a number from 1 to 20", 2);
        cave = std::stoi(v);
      }
    } else if (args[i] == "--screenshot" || args[i] == "--at") {
      if (i + 1 >= args.size()) return Fail(args[i] + " needs a value", 2);
      if (args[i] == "--screenshot") {
        shots.prefix = args[++i];
      } else if (!ParseTimes(args[++i], &shots.at)) {
        return Fail("--at takes milliseconds separated by commas", 2);
      }
    } else if (args[i] == "--video" || args[i] == "--scale") {
      if (i + 1 >= args.size()) return Fail(args[i] + " needs a value", 2);
      const std::string v = args[++i];
      if (args[i - 1] == "--video") {
        video = v;
      } else if (v.size() != 1 || v[0] < '1' || v[0] > '0' + kMaxVideoScale) {
        return Fail("--scale takes a whole number from 1 to 8", 2);
      } else {
        scale = v[0] - '0';
      }
    } else if (args[i] == "--check") {
      check = true;
    } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
      file = args[i];
    } else {
      return Fail("unknown option " + args[i] + " (try --help)", 2);
    }
  }
  if (file.empty() == solution.empty() || solution.empty() != (cave == 0))
    return Fail("expected one FILE.rec, or --solution with --cave (try --help)",
                2);
  if (shots.prefix.empty() != shots.at.empty())
    return Fail("--screenshot and --at go together", 2);
  std::sort(shots.at.begin(), shots.at.end());

  Recording recording;
  if (!solution.empty()) {
    std::string built_in;
    if (!FindBuiltInEpisode(solution, &built_in) ||
        !LoadEpisode(built_in).empty() ||
        !FindBuiltInRecording(CaveKey(episode.Cave(cave)), &recording))
      return Fail("no built-in solution for " + solution + " cave " +
                      std::to_string(cave),
                  1);
  } else {
    const std::string status = LoadRecordingFile(file, &recording);
    if (!status.empty()) return Fail(file + ": " + status, 1);
  }

  // A video is opened before the playback, so a missing encoder or an
  // unwritable folder is said at once.
  VideoEncoder encoder;
  if (!video.empty()) {
    std::string error;
    if (!encoder.Open(video, scale, &error)) return Fail(error, 1);
  }
  std::unique_ptr<HeadlessHost> host;
  VideoHost* video_host = nullptr;
  if (video.empty()) {
    host = std::make_unique<HeadlessHost>();
  } else {
    auto made = std::make_unique<VideoHost>(&encoder, recording.duration_ms);
    video_host = made.get();
    host = std::move(made);
  }
  // The recording brings its own clock readings; the host's clock is left
  // at a time of day of its own to show that nothing else depends on it.
  host->SetStartTimeOfDay(5 * 60 * 60 * 1000);
  host->SetRecordSound(false);
  InstallHost(host.get());
  const bool screen = !shots.at.empty() || video_host != nullptr;
  // With the game's sounds, so they start and stop as they did; unheard,
  // only their lengths matter, and nothing is unpacked for them.
  if (screen) {
    LoadSounds();
  } else {
    LoadSoundLengths();
    host->SetClockJump(true);
  }
  if (screen) {
    StartDevices();
    LoadFont();  // the status line's
    shots.host = host.get();
    host->SetOnPump(&OnPump);
  }
  StartTickClock(512);
  hero_seen = false;
  scans_after_hero = 0;
  completed = false;
  scan_watch.after_scan = &AfterScan;
  if (video_host != nullptr) video_host->Begin();
  PlayRecording(recording, false);
  scan_watch.after_scan = nullptr;
  const uint32_t ended_at = host->Ticks();
  std::string video_error;
  if (video_host != nullptr) {
    const uint32_t length = video_host->Length();
    if (video_host->End(&video_error)) {
      std::fprintf(stderr,
                   "quarvel-tool replay: %s: %llu frames, %u ms of run, "
                   "%dx%d\n",
                   video.c_str(),
                   static_cast<unsigned long long>(video_host->frames()),
                   length, 320 * scale, 240 * scale);
    } else {
      std::fprintf(stderr, "quarvel-tool replay: %s\n", video_error.c_str());
      shots.failed = true;
    }
  }
  StopTickClock();
  ReleaseSoundCopies();
  if (screen) {
    FreeFont();
    StopDevices();
  }

  for (; shots.next < shots.at.size(); ++shots.next) {
    std::fprintf(
        stderr,
        "quarvel-tool replay: no frame at %u ms: the playback ended at %u ms\n",
        shots.at[shots.next], ended_at);
    shots.failed = true;
  }
  const Snapshot end = TakeSnapshot();
  InstallHost(nullptr);
  bool matches;
  if (recording.flags & rec_flag::kNoEndState) {
    matches = completed == (recording.end == RecordingEnd::kCompleted);
  } else {
    matches = end.tiles == recording.end_tiles &&
              end.score == recording.end_score &&
              end.lives == recording.end_lives &&
              end.time_left == recording.end_time_left;
  }
  PrintCaveJson(
      end, scans_after_hero, completed,
      std::string("  \"matches\": ") + (matches ? "true" : "false") + ",\n");
  return shots.failed || (check && !matches) ? 1 : 0;
}

const Registrar registrar({"replay",
                           "play a recording headless, print JSON and whether "
                           "it matches",
                           kHelp, &RunReplay});

}  // namespace
}  // namespace qz::tool
