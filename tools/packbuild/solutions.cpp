#include "solutions.hpp"

#include <algorithm>
#include <optional>
#include <system_error>

#include "game/moves.hpp"
#include "platform/window.hpp"
#include "resources/text_map.hpp"

namespace qz::packbuild {
namespace {

namespace fs = std::filesystem;

// The held-key bits a scan of the recording sees for one move.
uint8_t HeldOf(char move) {
  const HeldKeys keys = KeysOfMove(move);
  uint8_t bits = keys.space ? held::kSpace : 0;
  switch (keys.arrow) {
    case vk::kLeft:
      return bits | held::kLeft;
    case vk::kUp:
      return bits | held::kUp;
    case vk::kRight:
      return bits | held::kRight;
    case vk::kDown:
      return bits | held::kDown;
    default:
      return bits;
  }
}

// Cave names are matched without regard to case, as the maps are.
std::optional<fs::path> FindNoCase(const fs::path& dir,
                                   const std::string& name) {
  std::error_code ec;
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (upper(entry.path().filename().string()) == upper(name))
      return entry.path();
  return std::nullopt;
}

}  // namespace

Recording SolutionRecording(const CaveRecord& cave, int cave_number,
                            const std::string& moves, uint32_t seed) {
  Recording r;
  r.cave = cave;
  r.cave_number = cave_number;
  r.flags = rec_flag::kDerivedClock | rec_flag::kHeldFromHeroIn |
            rec_flag::kNoEndState;
  r.clock_base = seed;
  r.clock_step = IsIntermission(cave_number) ? 80 : 160;
  // The solutions were found where the cover falls at the first scan.
  r.uncover_scans = 1;
  r.end = RecordingEnd::kCompleted;
  // A key goes down when its move differs from the one before, as a player's
  // fingers do; Space first, then the arrow, each taken by the loop before
  // the scan that uses it.
  int arrow = 0;
  bool space = false;
  for (size_t i = 0; i < moves.size(); ++i) {
    const HeldKeys keys = KeysOfMove(moves[i]);
    const int a = keys.arrow;
    const bool s = keys.space;
    const auto at = static_cast<uint32_t>(i);
    if (s && !space) r.keys.push_back({0, at, vk::kSpace, 0});
    if (a != 0 && a != arrow) r.keys.push_back({0, at, a, 0});
    arrow = a;
    space = s;
    r.held.push_back(HeldOf(moves[i]));
  }
  return r;
}

bool BuildSolutionFiles(const fs::path& assets,
                        std::vector<std::vector<uint8_t>>* files,
                        std::string* error) {
  const fs::path root = assets / "episodes";
  std::error_code ec;
  std::vector<fs::path> episodes;
  for (const auto& entry : fs::directory_iterator(root, ec))
    if (entry.is_directory(ec)) episodes.push_back(entry.path());
  std::sort(episodes.begin(), episodes.end());
  for (const fs::path& dir : episodes) {
    for (int cave = 1; cave <= kCaveCount; ++cave) {
      const std::string name(CaveName(cave));
      const auto moves_file = FindNoCase(dir, name + ".moves");
      const auto map_file = FindNoCase(dir, name + ".map");
      if (!moves_file || !map_file) continue;
      const std::string moves = ReadMovesFile(moves_file->string());
      if (moves.empty()) continue;
      CaveRecord record;
      const std::string status = ImportTextMapFile(map_file->string(), &record);
      if (!status.empty()) {
        *error = map_file->string() + ": the map does not import";
        return false;
      }
      // The stored solutions were all found from the clock reading 0.
      files->push_back(
          EncodeRecording(SolutionRecording(record, cave, moves, 0)));
    }
  }
  return true;
}

}  // namespace qz::packbuild
