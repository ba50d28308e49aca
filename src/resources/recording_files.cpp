#include "resources/recording_files.hpp"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dir_search.hpp"
#include "platform/files.hpp"

namespace qz {
namespace {

// The caves of the game in progress, counted as they end.
int g_last_game_count = 0;

// A recording opens as every loose file does: a regular file only, without
// waiting, and no longer than the format allows, judged before reading.
std::string ReadRecordingBytes(const std::string& path,
                               std::vector<uint8_t>* bytes) {
  errno = 0;
  if (ReadRegularFile(path, kMaxRecordingFile, bytes)) return "";
  switch (errno) {
    case EINVAL:
      return "cannot read " + path + ": not a regular file";
    case EFBIG:
      return "cannot read " + path + ": far too large for a recording";
    default:
      return "cannot read " + path;
  }
}

// The folder's name without its closing "/" is what MakeFolder is given.
bool FolderReady() {
  return MakeFolder(
      RecordingsFolder().substr(0, RecordingsFolder().size() - 1));
}

}  // namespace

std::string RecordingsFolder() {
  return ProgramDirectory() + kRecordingsFolder + "/";
}

std::string LastGameFileName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "last-%03d.rec", index);
  return name;
}

std::string BestRunFileName(const CaveRecord& cave) {
  return "best-" + CaveKey(cave) + ".rec";
}

void BeginLastGame() {
  g_last_game_count = 0;
  SearchRec rec;
  std::vector<std::string> old;
  if (FindFirst(RecordingsFolder() + "last-*.rec", 0, rec) == 0) {
    // Names are gathered first, so no file is removed while the search is still walking the
    // folder.
    do old.push_back(rec.name);
    while (FindNext(rec) == 0);
  }
  FindClose(rec);
  for (const std::string& name : old) RemoveFile(RecordingsFolder() + name);
}

std::string LoadRecordingFile(const std::string& path, Recording* out) {
  std::vector<uint8_t> bytes;
  const std::string failed = ReadRecordingBytes(path, &bytes);
  if (!failed.empty()) return failed;
  return DecodeRecording(bytes.data(), bytes.size(), out);
}

bool SaveRecordingFile(const std::string& path, const Recording& recording) {
  return WriteFileAtomic(path, EncodeRecording(recording));
}

bool KeepRecording(const Recording& recording) {
  if (!FolderReady()) return false;
  const std::string folder = RecordingsFolder();
  bool ok = SaveRecordingFile(folder + LastGameFileName(++g_last_game_count),
                              recording);
  Recording best;
  const bool has_best = LoadBestRun(recording.cave, &best);
  if (has_best ? BetterRun(recording, best) : CountsAsBestRun(recording))
    ok = SaveRecordingFile(folder + BestRunFileName(recording.cave),
                           recording) &&
         ok;
  return ok;
}

bool LoadBestRun(const CaveRecord& cave, Recording* out) {
  Recording r;
  if (!LoadRecordingFile(RecordingsFolder() + BestRunFileName(cave), &r)
           .empty())
    return false;
  // A file renamed by hand is not another cave's best.
  if (!(r.cave == cave)) return false;
  *out = std::move(r);
  return true;
}

}  // namespace qz
