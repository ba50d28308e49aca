#include "file_kinds.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/high_scores.hpp"
#include "base/tiles.hpp"
#include "platform/files.hpp"
#include "base/cave_format.hpp"
#include "resources/pack.hpp"

namespace qz::tool {
namespace {

std::string LowerBaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : base)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return base;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

bool ParseFileKind(const std::string& text, FileKind* kind) {
  for (FileKind k : {FileKind::kRaw, FileKind::kEpisode, FileKind::kCave,
                     FileKind::kHighScores})
    if (text == FileKindName(k)) {
      *kind = k;
      return true;
    }
  return false;
}

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::kEpisode:
      return "episode";
    case FileKind::kCave:
      return "cave";
    case FileKind::kHighScores:
      return "highscores";
    case FileKind::kRaw:
      break;
  }
  return "raw";
}

FileKind KindFromName(const std::string& path) {
  const std::string base = LowerBaseName(path);
  if (EndsWith(base, ".epi")) return FileKind::kEpisode;
  if (EndsWith(base, ".lev")) return FileKind::kCave;
  if (base == "high.scr") return FileKind::kHighScores;
  return FileKind::kRaw;
}

FileKind KindOfFile(const std::string& path,
                    const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= kSignatureBytes) {
    if (std::memcmp(bytes.data(), kEpisodeSignature, kSignatureBytes) == 0)
      return FileKind::kEpisode;
    if (std::memcmp(bytes.data(), kCaveSignature, kSignatureBytes) == 0)
      return FileKind::kCave;
  }
  return KindFromName(path);
}

size_t ContentBytes(FileKind kind) {
  switch (kind) {
    case FileKind::kEpisode:
      return Episode::kBytes;
    case FileKind::kCave:
      return CaveRecord::kBytes;
    case FileKind::kHighScores:
      return HighScoreTable::kBytes;
    case FileKind::kRaw:
      break;
  }
  return 0;
}

bool ReadInput(const char* command, const std::string& path,
               std::vector<uint8_t>* bytes) {
  ByteStream stream;
  errno = 0;
  if (!ReadFileStream(path, &stream)) {
    std::fprintf(stderr, "quarvel-tool %s: cannot read %s: %s\n", command,
                 path.c_str(),
                 errno != 0 ? std::strerror(errno) : "read failed");
    return false;
  }
  *bytes = std::move(stream.bytes);
  return true;
}

bool WriteOutput(const char* command, const std::string& path,
                 const std::vector<uint8_t>& bytes) {
  errno = 0;
  if (WriteFileAtomic(path, bytes)) return true;
  std::fprintf(stderr, "quarvel-tool %s: cannot write %s: %s\n", command,
               path.c_str(),
               errno != 0 ? std::strerror(errno) : "write failed");
  return false;
}

std::string Trimmed(const std::string& status) {
  const auto first = status.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return status.substr(first, status.find_last_not_of(' ') - first + 1);
}

}  // namespace qz::tool
