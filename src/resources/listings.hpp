// The four lists the menus and the editor choose from: episodes, cave
// files, text maps and tilesets, and the player's current choices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz {

struct ListEntry {
  std::string display_name;  // exactly 8 characters
  std::string file_name;     // as found on disk, "*" + pack name, or "*"
  uint8_t internal = 0;      // built-in episode or the built-in tileset
};

struct FileList {
  size_t capacity = 0;
  std::vector<ListEntry> entries;
  int count() const { return static_cast<int>(entries.size()); }
  // 1-based, as the menus count.
  const ListEntry& operator[](int index) const { return entries[index - 1]; }
};

// The lists the menus and the editor's file manager show, and what the menu
// has chosen from them.
struct Listings {
  FileList episodes{128, {}};
  FileList cave_files{512, {}};
  FileList maps{256, {}};
  FileList tilesets{512, {}};
  // 1-based indexes into episodes and tilesets.
  int selected_episode = 1;
  int selected_tileset = 1;
  // An episode file opened from outside the game's folders (named when the
  // game started, or dropped on the title): it joins the episode list,
  // under its full path, at every rebuild; "" for none.
  std::string opened_episode;
};
extern Listings listings;

// Upper case, cut or padded to 8, anything but blank, "-", digits and
// capitals shown as "@". Files lose their 4-character extension first.
std::string DisplayName(const std::string& name, bool is_file);

void BuildEpisodeLists();
void BuildMapList();
void BuildTilesetList();

// The exchange sort the lists are shown in; with flags, internal entries
// come first.
void SortList(FileList& list, bool with_flags);

}  // namespace qz
