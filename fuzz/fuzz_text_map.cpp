// Text maps are written by hand, by other tools and by accident. Whatever
// the text, the import must not crash, must refuse only an unfinished
// matrix (leaving the cave as it was), and must give a record the game can
// play: fields within their limits and only tiles the matrix can name. The
// same text must read the same from a file, with any line breaks, and
// whatever follows an end-of-file character.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_target.hpp"
#include "resources/text_map.hpp"

namespace qz::fuzz {

// Something no import gives, so an untouched destination shows.
inline CaveRecord TextMapSentinel() {
  CaveRecord r;
  r.time = -12345;
  r.color_scheme = 0x7F000000;
  r.map.fill(0xEE);
  return r;
}

// Where a record the import accepted breaks the game's limits, else nullptr.
inline const char* ImportedRecordFault(const CaveRecord& r) {
  if (r.width < 0 || r.width > kMaxWidth) return "width out of range";
  if (r.height < 0 || r.height > kMaxHeight) return "height out of range";
  if (r.diamonds_needed > 99 || r.diamond_points > 99 || r.bonus_points > 99)
    return "a count above 99";
  const uint32_t scheme = static_cast<uint32_t>(r.color_scheme);
  if ((scheme & 0xFFF0F0F0u) != 0) return "a colour index above 15";
  if (r.magic_wall_time != r.time / 4) return "magic wall time is not time/4";
  // The amoeba's share is at most 75 per cent of the time.
  const int64_t t = r.time, a = r.amoeba_time;
  if (t >= 0 ? a > t * 75 / 100 : a < t * 75 / 100)
    return "amoeba time above 75 per cent of the time";
  static const std::array<bool, 256> kNamed = [] {
    std::array<bool, 256> named{};
    named[0] = true;  // a cell no character reached
    for (int c = 0; c < 256; ++c)
      named[TextMapTile(static_cast<char>(c))] = true;
    return named;
  }();
  for (uint8_t cell : r.map)
    if (!kNamed[cell]) return "a map cell no character names";
  return nullptr;
}

// The text as a file, for the import from disk.
struct MapFile {
  std::string path;
  MapFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qz-fuzz-map-XXXXXX")
            .string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern + "/CAVE.MAP";
  }
  ~MapFile() {
    std::error_code ec;
    if (!path.empty())
      std::filesystem::remove_all(std::filesystem::path(path).parent_path(),
                                  ec);
  }
};

inline const char* CheckTextMap(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const CaveRecord kBefore = TextMapSentinel();
  // Records are 3 KB; on the heap, so a run of checks stays light on stack.
  auto record = std::make_unique<CaveRecord>(kBefore);
  const std::string status = ImportTextMapText(text, record.get());
  if (status.empty()) {
    if (const char* fault = ImportedRecordFault(*record)) return fault;
  } else if (status != kMapMatrixUnfinished) {
    return "text in memory failed with a status other than the matrix's";
  } else if (!(*record == kBefore)) {
    return "a refused map changed the cave";
  }

  const auto same_as_text = [&](std::string_view other) {
    auto again = std::make_unique<CaveRecord>(kBefore);
    return ImportTextMapText(other, again.get()) == status && *again == *record;
  };
  // CR LF ends a line as LF does. Where the text already had a CR before
  // the LF, the extra CR makes an empty line, and those are skipped
  // everywhere.
  std::string crlf;
  crlf.reserve(size * 2);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  if (!same_as_text(crlf)) return "CR LF line breaks read differently";
  // An end-of-file character ends the text, whatever comes after it.
  if (!same_as_text(std::string(text) + "\x1A" + "MAPSTART\nwwww\n"))
    return "text after an end-of-file character was read";

  static const MapFile file;
  if (file.path.empty()) return "no temporary folder for the map";
  {
    std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) return "the map file could not be written";
  }
  auto from_file = std::make_unique<CaveRecord>(kBefore);
  if (ImportTextMapFile(file.path, from_file.get()) != status ||
      !(*from_file == *record))
    return "the file reads differently from the same text in memory";
  return nullptr;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckTextMap)
