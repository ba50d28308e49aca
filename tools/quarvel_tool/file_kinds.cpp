#include "file_kinds.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/cave_format.hpp"
#include "base/lzhuf.hpp"
#include "base/text.hpp"
#include "base/tiles.hpp"
#include "frontend/high_scores.hpp"
#include "platform/files.hpp"
#include "resources/cave_files.hpp"
#include "resources/pack.hpp"

namespace qz::tool {
namespace {

std::string LowerBaseName(const std::string& path) {
  // Only '/' separates folders: "caves/HIGH.SCR" gives "high.scr", and a path ending in '/' gives
  // an empty name.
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
  // Comparing with FileKindName keeps one spelling for both directions. `kind` is left untouched
  // when nothing matches.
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
  // The length is checked first because memcmp reads kSignatureBytes bytes; a shorter file is
  // judged by its name alone.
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

bool FindBuiltInEpisode(const std::string& name, std::string* found) {
  if (name.size() < 2 || name[0] != '*') return false;
  const std::string entry = name.substr(1);
  for (const std::string& candidate : {entry, entry + ".EPI"}) {
    if (KindFromName(candidate) == FileKind::kEpisode &&
        PackEntrySize(candidate) > 0) {
      *found = std::string("*").append(PackLookupName(candidate));
      return true;
    }
  }
  return false;
}

std::string BuiltInEpisodeName(const std::string& name) {
  std::string found;
  return FindBuiltInEpisode(name, &found) ? found : name;
}

std::string LoadEpisodeArgument(const std::string& name, Episode* out) {
  if (name.empty() || name[0] != '*') return LoadEpisodeFile(name, out);
  std::string found;
  ByteStream stream;
  if (!FindBuiltInEpisode(name, &found) ||
      !OpenPackEntry(found.substr(1), &stream))
    return kFailed;
  // As LoadEpisode reads a built-in one.
  return DecodeEpisodeFile(stream.bytes.data(), stream.bytes.size(), out);
}

size_t LongestFile(FileKind kind) {
  switch (kind) {
    case FileKind::kEpisode:
    case FileKind::kCave:
      return kCaveFileHeaderBytes + MaxPackedStreamBytes(ContentBytes(kind));
    case FileKind::kHighScores:
      return kLongestHighScoreFile;
    case FileKind::kRaw:
      break;
  }
  return 0;
}

bool OpenInput(const char* command, const std::string& path, Input* in) {
  *in = Input{};
  in->path = path;
  std::string found;
  if (FindBuiltInEpisode(path, &found)) {
    ByteStream stream;
    if (OpenPackEntry(found.substr(1), &stream)) {
      in->built_in = true;
      in->whole = std::move(stream.bytes);
      in->size = in->whole.size();
      in->head.assign(in->whole.begin(),
                      in->whole.begin() +
                          std::min<size_t>(in->whole.size(), kInputHeadBytes));
      return true;
    }
  }
  errno = 0;
  const int fd = OpenRegularFile(path, &in->size);
  bool read = false;
  if (fd >= 0) {
    in->head.resize(std::min<uint64_t>(in->size, kInputHeadBytes));
    read = ReadExactly(fd, in->head.data(), in->head.size());
    ::close(fd);
  }
  if (read) return true;
  const int error = errno;
  std::fprintf(stderr, "quarvel-tool %s: cannot read %s: %s\n", command,
               Shown(path).c_str(), ReadErrorText(fd < 0 ? error : 0));
  return false;
}

bool ReadInput(const char* command, const Input& in, size_t max_bytes,
               const char* what, std::vector<uint8_t>* bytes) {
  if (in.size > max_bytes) {
    std::fprintf(stderr,
                 "quarvel-tool %s: %s holds %llu bytes, more than %s "
                 "(%zu)\n",
                 command, Shown(in.path).c_str(),
                 static_cast<unsigned long long>(in.size), what, max_bytes);
    return false;
  }
  if (in.built_in) {
    *bytes = in.whole;
    return true;
  }
  errno = 0;
  if (!ReadRegularFile(in.path, max_bytes, bytes)) {
    const int error = errno;
    std::fprintf(stderr, "quarvel-tool %s: cannot read %s: %s\n", command,
                 Shown(in.path).c_str(), ReadErrorText(error));
    return false;
  }
  return true;
}

const char* ReadErrorText(int error) {
  switch (error) {
    case 0:
      return "read failed";
    case EINVAL:
      return "not a regular file";
    case EFBIG:
      return "too large";
    default:
      return std::strerror(error);
  }
}

bool WriteOutput(const char* command, const std::string& path,
                 const std::vector<uint8_t>& bytes) {
  errno = 0;
  if (WriteFileAtomic(path, bytes)) return true;
  std::fprintf(stderr, "quarvel-tool %s: cannot write %s: %s\n", command,
               Shown(path).c_str(),
               errno != 0 ? std::strerror(errno) : "write failed");
  return false;
}

std::string Trimmed(const std::string& status) {
  const auto first = status.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // A character other than a space exists here, so the length is at least 1: for "  AB " first is
  // 2, last is 3 and the length is 2.
  return status.substr(first, status.find_last_not_of(' ') - first + 1);
}

}  // namespace qz::tool

namespace qz::tool {

std::string Shown(const std::string& text) { return ShownForTerminal(text); }

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    uint32_t code = 0;
    const size_t n = Utf8SequenceLength(text, i, &code);
    if (n == 0) code = static_cast<unsigned char>(text[i]);
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (n == 0 || IsControlCode(code)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      out += escaped;
    } else {
      out.append(text, i, n);
    }
    i += n == 0 ? 1 : n;
  }
  return out + "\"";
}

}  // namespace qz::tool
