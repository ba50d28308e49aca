#include "recording_info.hpp"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "file_kinds.hpp"
#include "resources/recording_files.hpp"

namespace qz::tool {
namespace {

const char* EndName(RecordingEnd end) {
  switch (end) {
    case RecordingEnd::kCompleted:
      return "completed";
    case RecordingEnd::kLifeLost:
      return "life lost";
    case RecordingEnd::kLeft:
      return "left";
    default:
      return "unknown";
  }
}

// UTC text: 86400 gives 1970-01-02T00:00:00Z. Zero, negative values and years that gmtime_r cannot
// hold all give "unknown".
std::string DateText(int64_t seconds) {
  if (seconds <= 0) return "unknown";
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return "unknown";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// File names are shown as they are, less what would break the JSON.
std::string Escaped(const std::string& text) {
  std::string out;
  // Unsigned, so bytes from 0x80 up do not turn negative. Each byte is replaced singly: a two-byte
  // UTF-8 letter becomes two underscores.
  for (unsigned char c : text)
    out += (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F)
               ? '_'
               : static_cast<char>(c);
  return out;
}

}  // namespace

bool LooksLikeRecording(const std::string& path,
                        const std::vector<uint8_t>& bytes) {
  const bool rec_name = path.size() >= 4 &&
                        strcasecmp(path.c_str() + path.size() - 4, ".rec") == 0;
  // The name alone is enough, so an empty x.rec still counts; the size test keeps memcmp inside
  // the buffer.
  return rec_name || (bytes.size() >= 16 &&
                      std::memcmp(bytes.data(), kRecordingSignature, 16) == 0);
}

int RecordingInfo(const std::string& path) {
  Recording r;
  const std::string status = LoadRecordingFile(path, &r);
  if (!status.empty()) {
    std::fprintf(stderr, "quarvel-tool info: %s: %s\n", Shown(path).c_str(),
                 Shown(status).c_str());
    return 1;
  }
  const bool solution = (r.flags & rec_flag::kNoEndState) != 0;
  std::printf(
      "{\"kind\":\"recording\",\"file\":\"%s\",\"status\":\"\","
      "\"cave\":\"%.*s\",\"cave_key\":\"%s\",\"width\":%d,\"height\":%d,"
      "\"test\":%s,\"solution\":%s,\"date\":\"%s\",\"result\":\"%s\","
      "\"length_ms\":%u,\"scans\":%u,\"keys\":%zu,\"clock_readings\":%zu,"
      "\"start_score\":%d,\"start_lives\":%d,\"score\":%d,\"lives\":%d,"
      "\"time_left\":%d,\"cave_score\":%d}\n",
      Escaped(path.substr(path.find_last_of('/') + 1)).c_str(),
      static_cast<int>(CaveName(r.cave_number).size()),
      CaveName(r.cave_number).data(), CaveKey(r.cave).c_str(), r.cave.width,
      r.cave.height, r.test_mode ? "true" : "false",
      solution ? "true" : "false", DateText(r.date).c_str(), EndName(r.end),
      r.duration_ms, r.scans, r.keys.size(), r.clock.size(), r.score, r.lives,
      r.end_score, r.end_lives, r.end_time_left, r.CaveScore());
  return 0;
}

}  // namespace qz::tool
