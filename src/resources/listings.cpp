#include "resources/listings.hpp"

#include <utility>

#include "base/text.hpp"
#include "platform/dir_search.hpp"
#include "platform/files.hpp"
#include "resources/images.hpp"
#include "resources/pack.hpp"
#include "resources/recording_files.hpp"

namespace qz {

Listings listings;

namespace {

bool Shown(char c) {
  return c == ' ' || c == '-' || (c >= '0' && c <= '9') ||
         (c >= 'A' && c <= 'Z');
}

// Whether one of the first `earlier` entries, those of folders read before,
// has this name. Names are matched without regard to case, as every file
// lookup is; two spellings within one folder are two files and both listed.
bool Listed(const FileList& list, size_t earlier, const std::string& name) {
  const std::string upper = UpperText(name);
  for (size_t i = 0; i < earlier && i < list.entries.size(); ++i) {
    const ListEntry& e = list.entries[i];
    if (e.internal == 0 && UpperText(e.file_name) == upper) return true;
  }
  return false;
}

// A sub-folder is offered as a tileset only when the game would show a
// picture of it: a program folder holds other folders too (a build tree's,
// the game's own recordings), and choosing one would just play the
// built-in tiles. The recordings' folder is ours whatever it holds.
bool IsTileset(const std::string& name) {
  return UpperText(name) != UpperText(kRecordingsFolder) &&
         HoldsTilePicture(name);
}

// Entries of `folder` matching `pattern` (files with kArchive, sub-folders
// with kDirectory), at most `room` in the list. A name listed already from
// a folder read before keeps that earlier entry.
void AddFromFolder(FileList& list, const std::string& folder,
                   const std::string& pattern, int attributes, size_t room) {
  const bool folders = attributes == attr::kDirectory;
  const size_t earlier = list.entries.size();
  SearchRec rec;
  if (FindFirst(folder + pattern, attributes, rec) != 0) return;
  do {
    if (((rec.attributes & attr::kDirectory) != 0) != folders) continue;
    if (rec.name == "." || rec.name == "..") continue;
    if (list.entries.size() >= room) break;
    if (Listed(list, earlier, rec.name)) continue;
    if (folders && !IsTileset(rec.name)) continue;
    list.entries.push_back({DisplayName(rec.name, !folders), rec.name, 0});
  } while (FindNext(rec) == 0);
  FindClose(rec);
}

// Files of the program folder matching `pattern`, at most `room` of them.
void AddFiles(FileList& list, const std::string& pattern, size_t room) {
  AddFromFolder(list, ProgramDirectory(), pattern, attr::kArchive, room);
}

// The same from every folder the game reads shared files from, the user's
// own first, so the user's copy of a name wins.
void AddShared(FileList& list, const std::string& pattern, int attributes,
               size_t room) {
  for (const std::string& folder : ReadingFolders())
    AddFromFolder(list, folder, pattern, attributes, room);
}

}  // namespace

std::string DisplayName(const std::string& name, bool is_file) {
  std::string base = name;
  if (is_file)
    base = base.size() > 4 ? base.substr(0, base.size() - 4) : std::string();
  std::string shown = (UpperText(base) + "        ").substr(0, 8);
  for (char& c : shown)
    if (!Shown(c)) c = '@';
  return shown;
}

void SortList(FileList& list, bool with_flags) {
  auto& e = list.entries;
  const int n = static_cast<int>(e.size());
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = i; j < n; ++j) {
      const bool swap = with_flags
                            ? (e[i].internal == 0 && e[j].internal == 1) ||
                                  (e[i].internal == e[j].internal &&
                                   e[i].display_name > e[j].display_name)
                            : e[i].display_name > e[j].display_name;
      if (swap) std::swap(e[i], e[j]);
    }
  }
}

void BuildEpisodeLists() {
  // The built-in episodes always keep their places, however many files the
  // folder holds: the start-up plays the first of them.
  std::vector<ListEntry> internal;
  for (int i = 1; i <= PackEntryCount(); ++i) {
    const std::string name = PackEntryName(i);
    const std::string upper = UpperText(name);
    if (upper.size() >= 4 && upper.substr(upper.size() - 4) == ".EPI")
      internal.push_back({DisplayName(name, true), "*" + name, 1});
  }
  listings.episodes.entries.clear();
  const size_t room = listings.episodes.capacity > internal.size()
                          ? listings.episodes.capacity - internal.size()
                          : 0;
  AddShared(listings.episodes, "*.EPI", attr::kArchive, room);
  const std::string& opened = listings.opened_episode;
  if (!opened.empty() && listings.episodes.entries.size() < room)
    listings.episodes.entries.push_back(
        {DisplayName(opened.substr(opened.rfind('/') + 1), true), opened, 0});
  for (auto& entry : internal) {
    if (listings.episodes.entries.size() < listings.episodes.capacity)
      listings.episodes.entries.push_back(std::move(entry));
  }
  listings.cave_files.entries.clear();
  AddFiles(listings.cave_files, "*.LEV", listings.cave_files.capacity);
  SortList(listings.episodes, true);
  SortList(listings.cave_files, false);
}

void BuildMapList() {
  listings.maps.entries.clear();
  AddFiles(listings.maps, "*.MAP", listings.maps.capacity);
  SortList(listings.maps, false);
}

void BuildTilesetList() {
  listings.tilesets.entries.clear();
  // One place is kept for the built-in set.
  const size_t room =
      listings.tilesets.capacity > 0 ? listings.tilesets.capacity - 1 : 0;
  AddShared(listings.tilesets, "*.*", attr::kDirectory, room);
  listings.tilesets.entries.push_back({"DEFAULT ", "*", 1});
  SortList(listings.tilesets, true);
}

}  // namespace qz
