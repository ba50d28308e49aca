// A player's folder may hold files of any name. Whatever they are, the
// lists keep within their capacity, show every name as eight characters of
// the shown set, list exactly the visible files of each kind (and the
// folders as tilesets), keep the built-in entries in their places, and find
// each file again by its name in any case.
//
// The input is a list of names separated by "/" or NUL, the two bytes no
// name can hold; a name starting with byte 1 is made a folder instead.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "platform/files.hpp"
#include "resources/listings.hpp"

namespace qz::fuzz {

inline const std::string& ListingFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
        "/qz-fuzz-names-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) + "/" : std::string();
  }();
  return folder;
}

inline void EmptyListingFolder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names)
    if (::unlink((folder + name).c_str()) != 0) {
      ::unlink((folder + name + "/04-rock.tga").c_str());
      ::rmdir((folder + name).c_str());
    }
}

inline std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

inline bool ShownName(const std::string& shown) {
  if (shown.size() != 8) return false;
  for (char c : shown)
    if (!(c == ' ' || c == '-' || (c >= '0' && c <= '9') ||
          (c >= 'A' && c <= 'Z') || c == '@'))
      return false;
  return true;
}

// Every entry of `list` of flag 0 is one of `expected`, and all of them are
// there when there was room.
inline const char* CheckFileList(const FileList& list,
                                 const std::set<std::string>& expected,
                                 size_t room) {
  if (list.entries.size() > list.capacity) return "a list outgrew its room";
  std::set<std::string> seen;
  for (const ListEntry& e : list.entries) {
    if (!ShownName(e.display_name))
      return "a shown name is not 8 shown characters";
    if (e.internal != 0) continue;
    if (expected.count(e.file_name) == 0)
      return "a list shows a file it must not";
    if (!seen.insert(e.file_name).second) return "a list shows a file twice";
  }
  if (expected.size() <= room && seen.size() != expected.size())
    return "a list left out a file it had room for";
  return nullptr;
}

inline bool EndsWithNoCase(const std::string& name, const char* tail) {
  const std::string t = tail;
  return name.size() >= t.size() &&
         UpperAscii(name.substr(name.size() - t.size())) == t;
}

// A folder is a tileset when it holds a tile picture: one 16 x 16 rock.
inline bool PutTile(const std::string& folder) {
  std::vector<uint8_t> tga(18, 0);
  tga[2] = 2;
  tga[12] = tga[14] = 16;
  tga[16] = 32;
  tga.resize(18 + 16 * 16 * 4, 0x80);
  const int fd = ::creat((folder + "/04-rock.tga").c_str(), 0644);
  if (fd < 0) return false;
  const bool whole =
      ::write(fd, tga.data(), tga.size()) == static_cast<ssize_t>(tga.size());
  return ::close(fd) == 0 && whole;
}

inline const char* CheckListingNames(const uint8_t* data, size_t size) {
  const std::string& folder = ListingFolder();
  if (folder.empty()) return "no folder to list";
  EmptyListingFolder(folder);
  std::set<std::string> files, folders;
  std::string name;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != '/' && data[i] != 0) {
      name += static_cast<char>(data[i]);
      continue;
    }
    const bool as_folder = !name.empty() && name[0] == '\x01';
    if (as_folder) name.erase(0, 1);
    if (name.size() > 255) name.resize(255);
    if (!name.empty() && name != "." && name != ".." &&
        files.count(name) == 0 && folders.count(name) == 0) {
      const std::string path = folder + name;
      if (as_folder ? ::mkdir(path.c_str(), 0755) == 0 && PutTile(path)
                    : ::close(::creat(path.c_str(), 0644)) == 0)
        (as_folder ? folders : files).insert(name);
    }
    name.clear();
  }

  SetProgramDirectory(folder);
  BuildEpisodeLists();
  BuildMapList();
  BuildTilesetList();
  std::set<std::string> episodes, caves, maps, sets;
  for (const std::string& f : files) {
    if (f[0] == '.') continue;
    if (EndsWithNoCase(f, ".EPI")) episodes.insert(f);
    if (EndsWithNoCase(f, ".LEV")) caves.insert(f);
    if (EndsWithNoCase(f, ".MAP")) maps.insert(f);
  }
  // The game's own recordings' folder is never a tileset.
  for (const std::string& f : folders)
    if (f[0] != '.' && UpperAscii(f) != "RECORDINGS") sets.insert(f);
  const char* broken = CheckFileList(listings.episodes, episodes, 118);
  if (broken == nullptr)
    broken = CheckFileList(listings.cave_files, caves, 512);
  if (broken == nullptr) broken = CheckFileList(listings.maps, maps, 256);
  if (broken == nullptr) broken = CheckFileList(listings.tilesets, sets, 511);
  int internal = 0;
  for (const ListEntry& e : listings.episodes.entries) internal += e.internal;
  if (broken == nullptr && (internal != 10 || listings.episodes.count() < 1 ||
                            listings.episodes[1].internal != 1))
    broken = "the built-in episodes lost their places";
  if (broken == nullptr &&
      (listings.tilesets.count() < 1 || listings.tilesets[1].file_name != "*"))
    broken = "the built-in tileset is not the first";
  for (const std::string& f : files) {
    if (broken != nullptr) break;
    const std::string found = FindFileNoCase(folder, UpperAscii(f));
    if (found.empty() || UpperAscii(found) != UpperAscii(f))
      broken = "a file was not found again by its name in capitals";
    else if (FindFileNoCase(folder, f) != f)
      broken = "the exact spelling did not win";
  }
  EmptyListingFolder(folder);
  return broken;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckListingNames)
