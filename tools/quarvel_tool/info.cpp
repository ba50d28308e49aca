// info FILE: what an episode file, a cave file or a High.scr holds, as one
// JSON object, judged exactly as the game judges it.
#include <cstdio>
#include <string>
#include <vector>

#include "command.hpp"
#include "file_kinds.hpp"
#include "frontend/high_scores.hpp"
#include "base/cave_format.hpp"
#include "resources/pack.hpp"

namespace qz::tool {
namespace {

// Names from files may hold any byte; they are shown as Latin-1.
std::string Json(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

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
  std::string out = "{\"name\":" + Json(name);
  for (const auto& f : fields)
    out += ",\"" + std::string(f.key) + "\":" + std::to_string(f.value);
  return out + "}";
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
  std::vector<uint8_t> bytes;
  // "*NAME.EPI" names a built-in episode, as the game's lists do.
  if (path.size() > 1 && path[0] == '*') {
    ByteStream stream;
    if (!OpenPackEntry(path.substr(1), &stream)) {
      std::fprintf(stderr, "quarvel-tool info: %s: %s (no such pack entry)\n",
                   path.c_str(), Trimmed(kFailed).c_str());
      return 1;
    }
    bytes = std::move(stream.bytes);
  } else if (!ReadInput("info", path, &bytes)) {
    std::fprintf(stderr, "quarvel-tool info: %s: %s\n", path.c_str(),
                 Trimmed(kFailed).c_str());
    return 1;
  }

  const FileKind kind = KindOfFile(path, bytes);
  std::string status;
  std::string body;
  switch (kind) {
    case FileKind::kEpisode: {
      Episode episode;
      status = DecodeEpisodeFile(bytes.data(), bytes.size(), &episode);
      body = "\"caves\":[";
      for (int c = 1; c <= kCaveCount; ++c)
        body += (c > 1 ? "," : "") +
                CaveJson(episode.Cave(c), std::string(CaveName(c)));
      body += "]";
      break;
    }
    case FileKind::kCave: {
      CaveRecord cave;
      status = DecodeCaveFile(bytes.data(), bytes.size(), &cave);
      body = "\"caves\":[" + CaveJson(cave, Stem(path)) + "]";
      break;
    }
    case FileKind::kHighScores:
    case FileKind::kRaw: {
      HighScoreTable table;
      if (!DecodeHighScoreFile(bytes.data(), bytes.size(), &table)) {
        if (kind == FileKind::kRaw) {
          std::fprintf(stderr,
                       "quarvel-tool info: %s: %s (not an episode file, a cave "
                       "file or a High.scr)\n",
                       path.c_str(), Trimmed(kWrongFormat).c_str());
          return 1;
        }
        status = kWrongFormat;
      }
      body = "\"entries\":[";
      for (int i = 1; i <= kHighScoreCount; ++i)
        body += std::string(i > 1 ? "," : "") +
                "{\"name\":" + Json(table.Entry(i).Name()) +
                ",\"score\":" + std::to_string(table.Entry(i).score) + "}";
      body += "]";
      break;
    }
  }
  if (!status.empty()) {
    std::fprintf(stderr, "quarvel-tool info: %s: %s\n", path.c_str(),
                 Trimmed(status).c_str());
    return 1;
  }
  const char* kind_name =
      kind == FileKind::kRaw ? "highscores" : FileKindName(kind);
  std::printf("{\"kind\":\"%s\",\"file\":%s,\"status\":\"\",%s}\n", kind_name,
              Json(BaseName(path)).c_str(), body.c_str());
  return 0;
}

const Registrar kInfo(
    {"info", "show what an episode, cave or High.scr file holds",
     "usage: quarvel-tool info FILE\n\n"
     "Loads FILE as the game would and prints one JSON object: its kind\n"
     "(episode, cave or highscores), the game's status text (empty when it\n"
     "loads), and per cave its name and header fields, or for a High.scr the\n"
     "ten names and scores. FILE may be \"*QUARVEL1.EPI\" for a built-in\n"
     "episode. A file the game would refuse exits 1 with the status text on\n"
     "stderr.\n",
     RunInfo});

}  // namespace
}  // namespace qz::tool
