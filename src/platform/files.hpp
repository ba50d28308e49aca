// The program's folder and whole-file access for the game's loose files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qz {

// The folder the game writes its loose files into (High.scr, saves,
// recordings), ending with "/"; "" when the host knows no program path.
std::string ProgramDirectory();
// What ProgramDirectory gives without an override: the executable's folder
// when it is a portable copy (kPortableMarker lies beside the executable),
// else the user's data folder, made on first use. A host that knows no
// user folder keeps the executable's. An install prefix, even one the
// player owns, never gets game data beside its programs.
std::string ProgramFolderFromHost();
// The file that makes the executable's folder a portable copy: the build
// folder has one, as an unpacked archive may; an installed game has none.
inline constexpr char kPortableMarker[] = "portable.txt";
// The user's data folder as the base-directory rules give it:
// $XDG_DATA_HOME/quarvel-zint/ when that is an absolute path (a relative one
// is ignored), else $HOME/.local/share/quarvel-zint/; "" when neither
// helps. Not made here.
std::string UserDataFolderFrom(const char* xdg_data_home, const char* home);
// Makes `path` and any missing parents, new ones only for their owner
// (0700, as the base-directory rules ask); true when it is a folder after.
bool MakeFolders(const std::string& path);
// For tests, the tool and --data-dir: use this folder instead (must end
// with "/"), for reading as well as writing.
void SetProgramDirectory(std::string folder);
// Back to the folders the host gives (for tests).
void UseHostProgramDirectory();

// The folders episode files and tilesets are read from, the one that wins a
// name first: the user's data folder, then the executable's, so a packaged
// game's shared files and the player's own appear side by side. Each ends
// with "/"; a folder is named once. With an override, only that folder.
std::vector<std::string> ReadingFolders();
// The first of ReadingFolders() that holds `name` (as FindFileNoCase
// matches it), joined with the spelling found there; when none does,
// ResolveFileNoCase(ProgramDirectory(), name).
std::string ResolveReadableNoCase(const std::string& name);
// A file the game keeps and rewrites (High.scr): the copy in
// ProgramDirectory() when there is one, else the first found by
// ResolveReadableNoCase, so what an older copy kept beside itself is still
// read; saves go to ProgramDirectory() all the same.
std::string ResolveKeptNoCase(const std::string& name);

// File names are matched without regard to case (A..Z against a..z only), as
// players coming from other systems expect: an existing "high.scr" serves for
// "High.scr". The exact spelling wins when several exist; otherwise the
// first in byte order. "" when the folder holds no such file.
std::string FindFileNoCase(const std::string& folder, const std::string& name);
// `folder` + the spelling of `name` found there, or + `name` itself when
// there is none yet (the name a new file gets). `folder` ends with "/" or is
// empty.
std::string ResolveFileNoCase(const std::string& folder,
                              const std::string& name);

// `path` made absolute from the current folder, with "." and ".." and the
// links of its leading parts that exist resolved; `path` as it is where
// that fails. Two names of one file come out the same.
std::string CanonicalPath(const std::string& path);

// Every read of a loose file goes through these. The open never waits (a
// pipe or a device named like one of our files must not stop the game) and
// takes only a regular file, following links to one; anything else fails
// with errno set (EINVAL for what is not a regular file).
// `size` gets the file's length. Returns the descriptor, or -1.
int OpenRegularFile(const std::string& path, uint64_t* size);
// Reads exactly `count` bytes; false on an error or an early end.
bool ReadExactly(int fd, uint8_t* out, size_t count);
// The whole file, when it is a regular file of at most `max_bytes`: a longer
// one is refused at once (errno EFBIG), without reading any of it.
bool ReadRegularFile(const std::string& path, size_t max_bytes,
                     std::vector<uint8_t>* bytes);

// Every save goes through this: the bytes go to a hidden temporary file in
// the target's folder, are flushed to the disk, and only then renamed over
// the target. False when any step failed; the previous file is then whole
// and no temporary file is left behind. A new file gets the usual
// permissions (0666 less the umask); a replaced one keeps its own. A save
// through a link replaces the file the link points to and keeps the link.
// The temporary name fits wherever the final name does (a long final name
// lends it only its first bytes).
bool WriteFileAtomic(const std::string& path, const uint8_t* data, size_t size);
inline bool WriteFileAtomic(const std::string& path,
                            const std::vector<uint8_t>& bytes) {
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

// Temporary files of saves that never finished (the game was killed, the
// power went), left for more than an hour, are removed from `folder` (which
// ends with "/" or is empty). Returns how many went.
inline constexpr long kStaleTemporarySeconds = 60 * 60;
int RemoveStaleTemporaryFiles(const std::string& folder);

// Makes the folder `path` (its parent must exist); true when it is there
// afterwards, new or not.
bool MakeFolder(const std::string& path);
// True when the file is gone afterwards.
bool RemoveFile(const std::string& path);

// For tests: make the next atomic writes fail at one step, as a full disk or
// a vanished folder would. kNone restores normal writing.
enum class AtomicWriteStep { kNone, kCreate, kWrite, kSync, kRename };
void FailAtomicWritesAt(AtomicWriteStep step);

}  // namespace qz
