// info FILE: what an episode file, a cave file or a High.scr holds, as one
// JSON object, judged exactly as the game judges it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/cave_format.hpp"
#include "command.hpp"
#include "file_kinds.hpp"
#include "frontend/high_scores.hpp"
#include "platform/files.hpp"
#include "recording_info.hpp"
#include "resources/cave_files.hpp"
#include "resources/pack.hpp"

namespace qz::tool {
namespace {

// Builds one flat JSON object, the name first and then the numbers in the order of the table. The
// keys are plain literals that need no escaping, while the name may hold any byte and goes through
// JsonString. A new header field needs only a new row here.
std::string CaveJson(const CaveRecord& r, const std::string& name) {
  const struct {
    const char* key;
    int32_t value;
  } fields[] = {{"time", r.time},
                {"diamonds_needed", r.diamonds_needed},
                {"diamond_points", r.diamond_points},
                {"color_scheme", r.color_scheme},
                {"width", r.width},
                {"height", r.height},
                {"amoeba_time", r.amoeba_time},
                {"magic_wall_time", r.magic_wall_time},
                {"slime_permeability", r.slime_permeability},
                {"bonus_points", r.bonus_points}};
  std::string out = "{\"name\":" + JsonString(name);
  for (const auto& f : fields)
    out += ",\"" + std::string(f.key) + "\":" + std::to_string(f.value);
  return out + "}";
}

// "caves/A.LEV" gives "A.LEV"; a path without a slash comes back whole.
std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last dot counts, so "a.b.lev" gives "a.b". Without a dot, find_last_of returns npos and
// substr keeps the whole name.
std::string Stem(const std::string& path) {
  const std::string base = BaseName(path);
  return base.substr(0, base.find_last_of('.'));
}

int RunInfo(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "quarvel-tool info: expected one FILE (try --help)\n");
    return 2;
  }
  const std::string& path = args[0];
  const std::string shown = Shown(path);
  // Judged by the game's own loaders, limits and refusals included; only
  // the kind is first told from the head, as the game's lists tell it from
  // the name.
  std::vector<uint8_t> head;
  FileKind kind = FileKind::kEpisode;
  std::string built_in;
  const bool packed = path.size() > 1 && path[0] == '*';
  if (packed && !FindBuiltInEpisode(path, &built_in)) {
    std::fprintf(stderr, "quarvel-tool info: %s: %s (no such pack entry)\n",
                 shown.c_str(), Trimmed(kFailed).c_str());
    return 1;
  }
  if (!packed) {
    uint64_t size = 0;
    errno = 0;
    const int fd = OpenRegularFile(path, &size);
    if (fd < 0) {
      const int error = errno;
      std::fprintf(stderr, "quarvel-tool info: %s: %s (%s)\n", shown.c_str(),
                   Trimmed(kFailed).c_str(), ReadErrorText(error));
      return 1;
    }
    head.resize(std::min<uint64_t>(size, kSignatureBytes));
    const bool read = ReadExactly(fd, head.data(), head.size());
    ::close(fd);
    if (!read) {
      std::fprintf(stderr, "quarvel-tool info: %s: %s\n", shown.c_str(),
                   Trimmed(kFailed).c_str());
      return 1;
    }
    kind = KindOfFile(path, head);
  }

  if (!packed && LooksLikeRecording(path, head)) return RecordingInfo(path);
  std::string status;
  std::string body;
  switch (kind) {
    case FileKind::kEpisode: {
      auto loaded = std::make_unique<Episode>();
      if (packed) {
        // As LoadEpisode reads a built-in one, without touching the game's.
        ByteStream stream;
        status = OpenPackEntry(built_in.substr(1), &stream)
                     ? DecodeEpisodeFile(stream.bytes.data(),
                                         stream.bytes.size(), loaded.get())
                     : kFailed;
      } else {
        status = LoadEpisodeFile(path, loaded.get());
      }
      body = "\"caves\":[";
      for (int c = 1; c <= kCaveCount; ++c) {
        if (c > 1) body += ",";
        body += CaveJson(loaded->Cave(c), std::string(CaveName(c)));
      }
      body += "]";
      break;
    }
    case FileKind::kCave: {
      CaveRecord cave;
      status = LoadCaveFile(path, &cave);
      body = "\"caves\":[" + CaveJson(cave, Stem(path)) + "]";
      break;
    }
    case FileKind::kHighScores:
    case FileKind::kRaw: {
      HighScoreTable table;
      if (!LoadHighScoreFile(path, &table)) {
        if (kind == FileKind::kRaw) {
          std::fprintf(stderr,
                       "quarvel-tool info: %s: %s (not an episode file, a cave "
                       "file or a High.scr)\n",
                       shown.c_str(), Trimmed(kWrongFormat).c_str());
          return 1;
        }
        status = kWrongFormat;
      }
      body = "\"entries\":[";
      for (int i = 1; i <= kHighScoreCount; ++i)
        body += std::string(i > 1 ? "," : "") +
                "{\"name\":" + JsonString(table.Entry(i).Name()) +
                ",\"score\":" + std::to_string(table.Entry(i).score) + "}";
      body += "]";
      break;
    }
  }
  if (!status.empty()) {
    std::fprintf(stderr, "quarvel-tool info: %s: %s\n", shown.c_str(),
                 Trimmed(status).c_str());
    return 1;
  }
  const char* kind_name =
      kind == FileKind::kRaw ? "highscores" : FileKindName(kind);
  std::printf("{\"kind\":\"%s\",\"file\":%s,\"status\":\"\",%s}\n", kind_name,
              JsonString(BaseName(path)).c_str(), body.c_str());
  return 0;
}

const Registrar kInfo(
    {"info", "show what an episode, cave, High.scr or recording holds",
     "usage: quarvel-tool info FILE\n\n"
     "Loads FILE as the game would and prints one JSON object: its kind\n"
     "(episode, cave or highscores), the game's status text (empty when it\n"
     "loads), and per cave its name and header fields, or for a High.scr the\n"
     "ten names and scores, or for a recording (.rec) its cave, date,\n"
     "result and length. FILE may be *NAME for a built-in episode\n"
     "(\"*QUARVEL1.EPI\" or \"*QUARVEL1\"). A file the game would refuse "
     "exits\n"
     "1 with the status text on stderr.\n\n"
     "Texts from files (names, the file's own name) are written as JSON\n"
     "strings in UTF-8: control characters are escaped, and a byte that is\n"
     "not part of UTF-8 stands for the Latin-1 character of its value\n"
     "(\\u00XX). In messages such bytes show as \\xNN.\n",
     RunInfo});

}  // namespace
}  // namespace qz::tool
