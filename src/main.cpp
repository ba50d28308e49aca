// Quarvel Zint: the game on SDL. Without options it starts full screen and
// keeps its files in the user's data folder (beside the executable only in
// a portable copy).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "base/text.hpp"
#include "frontend/open_file.hpp"
#include "platform/files.hpp"
#include "platform/sdl_host.hpp"
#include "program.hpp"

#ifndef QZ_VERSION
#define QZ_VERSION "0"
#endif

namespace {

constexpr char kUsage[] =
    "Usage: quarvel-zint [OPTION]... [FILE]\n"
    "An arcade digging game: dig sand, collect diamonds, dodge what lives\n"
    "in the caves and leave through the exit in time.\n"
    "\n"
    "FILE, when given, is opened as the game starts: an episode (.EPI) is\n"
    "the chosen episode on the title, read where it lies; a recording\n"
    "(.rec) plays back, then the title shows; a cave (.LEV) or text map\n"
    "(.MAP) opens the editor with it. A file the game cannot read is named\n"
    "on the title with the reason, and the game starts as usual. Files\n"
    "dropped on the window open the same way.\n"
    "\n"
    "  --fullscreen     start full screen (the default)\n"
    "  --window         start in a window (Alt+Enter switches either way)\n"
    "  --data-dir DIR   read and write episodes, tilesets, caves and High.scr\n"
    "                   in DIR only\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Without --data-dir the game reads episode files and tilesets from\n"
    "$XDG_DATA_HOME/quarvel-zint (else ~/.local/share/quarvel-zint) and from\n"
    "the folder of the executable, and writes High.scr, recordings and the\n"
    "editor's files into the first, unless a file portable.txt beside the\n"
    "executable makes that folder a portable copy. See quarvel-zint(6).\n";

int UsageError(const std::string& what) {
  std::fprintf(stderr, "quarvel-zint: %s\n%s", what.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool windowed = false;
  std::string data_dir;
  bool have_data_dir = false;
  std::string file;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--" && !options_done) {
      options_done = true;  // a file whose name starts with "-" follows
      continue;
    }
    if (options_done) {
      if (!file.empty())
        return UsageError("unexpected argument '" + qz::ShownForTerminal(arg) +
                          "' (one FILE at most)");
      file = arg;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("quarvel-zint %s\n", QZ_VERSION);
      return 0;
    }
    if (arg == "--window") {
      windowed = true;
    } else if (arg == "--fullscreen") {
      windowed = false;
    } else if (arg == "--data-dir" || arg.rfind("--data-dir=", 0) == 0) {
      if (arg == "--data-dir") {
        if (i + 1 >= argc) return UsageError("--data-dir needs a folder");
        data_dir = argv[++i];
      } else {
        data_dir = arg.substr(std::strlen("--data-dir="));
      }
      if (data_dir.empty()) return UsageError("--data-dir needs a folder");
      have_data_dir = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError("unknown option '" + qz::ShownForTerminal(arg) + "'");
    } else if (file.empty()) {
      file = arg;
    } else {
      return UsageError("unexpected argument '" + qz::ShownForTerminal(arg) +
                        "' (one FILE at most)");
    }
  }
  if (have_data_dir) {
    // A mistyped folder must not quietly become an empty game.
    struct stat st;
    if (::stat(data_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "quarvel-zint: --data-dir %s: no such folder\n",
                   qz::ShownForTerminal(data_dir).c_str());
      return 2;
    }
    if (data_dir.back() != '/') data_dir += '/';
    qz::SetProgramDirectory(data_dir);
  }

  if (!file.empty()) qz::OpenAtStart(file);

  qz::SdlHost host;
  host.SetStartFullscreen(!windowed);
  // Every loader refuses what it cannot hold; this is the last word should
  // anything still run out of memory, so the player reads why instead of
  // seeing an abort.
  try {
    return qz::RunProgram(host);
  } catch (const std::bad_alloc&) {
    std::fputs("quarvel-zint: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quarvel-zint: %s\n", e.what());
  }
  return 1;
}
