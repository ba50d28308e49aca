// quarvel-tool import: turns a text map into a cave file the editor loads.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command.hpp"
#include "file_kinds.hpp"
#include "resources/cave_files.hpp"
#include "resources/text_map.hpp"

namespace qz::tool {
namespace {

constexpr char kHelp[] =
    "usage: quarvel-tool import IN.MAP OUT.LEV\n\n"
    "Imports the text map IN.MAP as the editor's F5 does and writes it as the\n"
    "cave file OUT.LEV. OUT.LEV is replaced whole or not at all.\n\n"
    "A text map holds keyword lines (TIME, REQUIRE, DPOINTS, DEXTRA, WIDTH,\n"
    "HEIGHT, AMOEBA, PERMEABLE, COLOUR3, COLOUR4, COLOUR5; case does not\n"
    "matter, \"$\" starts a hex number) and the map between a MAPSTART and a\n"
    "MAPEND line, one character per cell:\n"
    "  X exit   w wall   r rock   . sand   P hero   d diamond   M magic wall\n"
    "  a amoeba   s slime   W block   x expanding wall\n"
    "  o O q Q  square heading up, right, down, left\n"
    "  b B c C  butterfly heading up, right, down, left\n"
    "  anything else: empty\n"
    "Lines starting with # are comments, inside the map too. Blanks at both\n"
    "ends of a line are dropped.\n\n"
    "Exit status: 0 when written; 1 for text that is not a map (no matrix,\n"
    "or no WIDTH or HEIGHT); 2 for a map that cannot be read or a file that\n"
    "cannot be written (with a message on stderr).\n";

int RunImport(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr,
                 "quarvel-tool import: give IN.MAP and OUT.LEV (try --help)\n");
    return 2;
  }
  auto record = std::make_unique<CaveRecord>();
  const std::string status = ImportTextMapFile(args[0], record.get());
  if (!status.empty()) {
    const bool unfinished = status == kMapMatrixUnfinished;
    std::fprintf(stderr, "quarvel-tool import: %s: %s\n",
                 Shown(args[0]).c_str(),
                 unfinished ? "the map has a MAPSTART line but no MAPEND line"
                            : "cannot be read");
    return 2;
  }
  // The editor's import takes any text; a cave file made of one that held
  // no map would only be a cave of nothing.
  const char* not_a_map = nullptr;
  if (std::all_of(record->map.begin(), record->map.end(),
                  [](uint8_t t) { return t == 0; }))
    not_a_map = "not a text map: it has no MAPSTART ... MAPEND matrix";
  else if (record->width < 1 || record->height < 1)
    not_a_map = "not a whole text map: it gives no WIDTH or no HEIGHT";
  if (not_a_map != nullptr) {
    std::fprintf(stderr, "quarvel-tool import: %s: %s\n",
                 Shown(args[0]).c_str(), not_a_map);
    return 1;
  }
  if (!SaveCaveFile(args[1], *record)) {
    std::fprintf(stderr, "quarvel-tool import: cannot write %s\n",
                 Shown(args[1]).c_str());
    return 2;
  }
  return 0;
}

// Its constructor adds the command to the shared registry during static initialization. That is
// the only link between main and RunImport, so removing this object removes the command.
const Registrar registrar({"import",
                           "turn a text map (.MAP) into a cave file (.LEV)",
                           kHelp, &RunImport});

}  // namespace
}  // namespace qz::tool
