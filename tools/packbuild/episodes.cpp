/*
 * Turns one folder of text maps into the bytes of an episode file. The entry name picks the
 * folder, each cave number is looked up as a map file whatever the case of its name, and the
 * imported records are gathered in one Episode that is encoded at the end. Gaps are filled with
 * the default cave and noted in the caller's list, while a map that fails to import ends the build
 * with an error.
 */
#include "episodes.hpp"

#include <system_error>

#include "base/cave_format.hpp"
#include "base/tiles.hpp"
#include "resources/text_map.hpp"

namespace qz::packbuild {
namespace {

// The folder holds the maps under the caves' own names; the case of the file
// names is the cave maker's choice.
std::optional<std::filesystem::path> FindMap(const std::filesystem::path& dir,
                                             const std::string& cave) {
  // Only the file's side is folded to upper case below, so `cave` must already be upper case:
  // "x1.map" becomes "X1.MAP" and matches cave "X1".
  const std::string wanted = cave + ".MAP";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string file = entry.path().filename().string();
    for (char& c : file)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (file == wanted && entry.is_regular_file(ec)) return entry.path();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> BuildEpisodeEntry(
    const std::filesystem::path& assets, const std::string& name,
    std::vector<std::string>* stand_ins, std::string* error) {
  // "QUARVEL1.EPI" gives "QUARVEL1"; a name without a dot is kept whole, since npos takes the full
  // length.
  const std::string stem = name.substr(0, name.find('.'));
  const std::filesystem::path dir = assets / "episodes" / stem;
  Episode episode;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    episode.caves.fill(DefaultCaveRecord());
    stand_ins->push_back(name + ": the default cave for all 20 caves (no " +
                         dir.string() + ")");
    return EncodeEpisodeFile(episode);
  }
  for (int cave = 1; cave <= kCaveCount; ++cave) {
    const std::string cave_name(CaveName(cave));
    const auto map = FindMap(dir, cave_name);
    if (!map) {
      episode.Cave(cave) = DefaultCaveRecord();
      stand_ins->push_back(name + ": the default cave for " + cave_name +
                           " (no " + cave_name + ".map)");
      continue;
    }
    CaveRecord record;
    const std::string status = ImportTextMapFile(map->string(), &record);
    if (!status.empty()) {
      *error = map->string() + ": the map does not import (\"" + status + "\")";
      return std::nullopt;
    }
    episode.Cave(cave) = record;
  }
  return EncodeEpisodeFile(episode);
}

}  // namespace qz::packbuild
