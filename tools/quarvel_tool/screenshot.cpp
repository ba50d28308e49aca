// quarvel-tool screenshot: runs the whole game on the headless host in
// virtual time, with a key script, and writes the frames on screen at the
// asked times as PNG pictures.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command.hpp"
#include "file_kinds.hpp"
#include "frame_png.hpp"
#include "key_script.hpp"
#include "platform/files.hpp"
#include "platform/headless_host.hpp"
#include "program.hpp"

namespace qz::tool {
namespace {

constexpr char kHelp[] =
    "usage: quarvel-tool screenshot --out PREFIX --at MS[,MS...] [--keys "
    "SCRIPT]\n"
    "                               [--seed MS] [--dir FOLDER]\n\n"
    "Runs the game in virtual time without a window and writes PREFIX-MS.png\n"
    "for every time MS: the last frame on screen at or before it. The game is\n"
    "closed, as by its window's close button, after the last time.\n\n"
    "  --out PREFIX   where the pictures go (PREFIX-MS.png)\n"
    "  --at MS,...    virtual times in milliseconds from the start\n"
    "  --keys SCRIPT  whitespace-separated MS:ACTION entries, ACTION being\n"
    "                 KEY (pressed and released 50 ms later), +KEY (held),\n"
    "                 -KEY (released), mouse=X,Y, lmb+, lmb-, rmb+, rmb-,\n"
    "                 or focus- and focus+ (the full-screen window loses the\n"
    "                 focus, as to Alt-Tab, and gets it back), or drop:PATH\n"
    "                 (the file PATH dropped on the window).\n"
    "                 A pad: pad:connect, pad:disconnect, pad+NAME (pressed),\n"
    "                 pad-NAME (released), axis:leftx=V, axis:lefty=V; NAME\n"
    "                 a b x y back start dpup dpdown dpleft dpright, V from\n"
    "                 -32768 to 32767.\n"
    "                 Keys: a..z 0..9 space enter esc backspace tab left\n"
    "                 right up down pause shift f1..f12 minus equals comma\n"
    "                 period backquote. Example: \"500:space 4200:+right\n"
    "                 4600:-right\"\n"
    "  --seed MS      the time of day (UTC ms) the run starts at; the game's\n"
    "                 random numbers follow from it (default 0)\n"
    "  --dir FOLDER   the game's program folder for the run: episodes,\n"
    "                 tilesets, High.scr (default: a new empty folder, "
    "removed\n"
    "                 afterwards)\n";

// After the last picture the game has this long to close before the run
// counts as hung.
constexpr uint32_t kCloseGraceMs = 60 * 1000;

struct Run {
  std::string prefix;
  std::vector<uint32_t> times;
  size_t next = 0;  // first time not yet written
  bool failed = false;
  bool close_sent = false;
  std::string temp_dir;
};
Run run;

// Each picture is the frame last presented at or before its time; several
// frames may come within one millisecond, so a time is only settled once
// the clock has passed it.
class ScreenshotHost : public HeadlessHost {
 public:
  void Present(const uint16_t* pixels, int pitch) override {
    WriteDue(Ticks());
    HeadlessHost::Present(pixels, pitch);
  }

  // Writes every time before `now` (all of them when `all`).
  void WriteDue(uint32_t now, bool all = false) {
    while (run.next < run.times.size() && (all || run.times[run.next] < now)) {
      const uint32_t t = run.times[run.next++];
      const std::string path = run.prefix + "-" + std::to_string(t) + ".png";
      std::string error;
      if (!WriteFramePng(path, last_frame(), &error)) {
        std::fprintf(stderr, "quarvel-tool screenshot: %s\n",
                     Shown(error).c_str());
        run.failed = true;
      }
    }
    if (run.next == run.times.size() && !run.close_sent) {
      run.close_sent = true;
      HostEvent close;
      close.type = HostEventType::kClose;
      AddEvent(Ticks(), close);
    }
  }
};

// The game's close handling ends the process from inside its message pump;
// what the tool still owes happens on the way out.
void AtExit() {
  if (!run.temp_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(run.temp_dir, ec);
  }
  std::fflush(nullptr);
  if (run.failed) std::_Exit(1);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quarvel-tool screenshot: %s\n", Shown(message).c_str());
  return 1;
}

int Screenshot(const std::vector<std::string>& args) {
  std::string keys, dir, at;
  uint32_t seed = 0;
  bool have_out = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size() || (a != "--out" && a != "--at" && a != "--keys" &&
                                 a != "--seed" && a != "--dir"))
      return Fail("unexpected argument '" + a + "' (try --help)");
    const std::string& value = args[++i];
    if (a == "--out") {
      run.prefix = value;
      have_out = true;
    } else if (a == "--at") {
      at = value;
    } else if (a == "--keys") {
      keys = value;
    } else if (a == "--dir") {
      dir = value;
    } else {
      std::vector<uint32_t> one;
      std::string error;
      if (!ParseTimes(value, &one, &error) || one.size() != 1 ||
          one[0] >= 86400000u)
        return Fail("--seed takes the milliseconds of a day, not '" + value +
                    "'");
      seed = one[0];
    }
  }
  if (!have_out || run.prefix.empty())
    return Fail("--out PREFIX is needed (try --help)");
  if (at.empty()) return Fail("--at MS[,MS...] is needed (try --help)");
  std::string error;
  if (!ParseTimes(at, &run.times, &error)) return Fail("--at: " + error);
  std::vector<TimedEvent> events;
  if (!ParseKeyScript(keys, &events, &error)) return Fail("--keys: " + error);

  // Find out now, not after minutes of play, that the pictures cannot go there.
  const std::filesystem::path out_dir =
      std::filesystem::absolute(run.prefix).parent_path();
  if (!std::filesystem::is_directory(out_dir))
    return Fail("no folder " + out_dir.string() + " for the pictures");

  if (dir.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qz-shot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      return Fail("no temporary folder could be made");
    run.temp_dir = dir = pattern;
  } else if (!std::filesystem::is_directory(dir)) {
    return Fail("no folder " + dir);
  }
  if (dir.back() != '/') dir += '/';
  SetProgramDirectory(dir);
  std::atexit(&AtExit);

  ScreenshotHost host;
  host.SetStartTimeOfDay(seed);
  host.SetTimeLimit(run.times.back() + kCloseGraceMs);
  host.SetRecordSound(false);
  for (const TimedEvent& e : events) {
    if (e.is_pad) {
      host.AddPadInput(e.at, e.pad);
    } else {
      host.AddEvent(e.at, e.event);
    }
  }
  host.SetOnPump([&host] { host.WriteDue(host.Ticks()); });
  const int code = RunProgram(host);
  // The game ended by itself before the last time: the rest show its last
  // frame.
  host.WriteDue(host.Ticks(), true);
  if (code != 0) return code;
  return run.failed ? 1 : 0;
}

const Registrar registrar({"screenshot",
                           "PNG pictures of the game at given virtual times",
                           kHelp, &Screenshot});

}  // namespace
}  // namespace qz::tool
