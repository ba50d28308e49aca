#include "resources/text_map.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/files.hpp"

namespace qz {
namespace {

constexpr size_t kMaxLine = 255;
// A whole matrix of the longest lines is some 13 KB; this leaves any amount
// of comment room, and a larger file is refused before it is read.
constexpr size_t kLongestTextMap = size_t{1} << 20;
constexpr int kEndOfText = -1;
constexpr int kFileEndCharacter = 0x1A;  // Ctrl-Z: old editors end text here

// The text's bytes, one at a time.
class ByteSource {
 public:
  explicit ByteSource(std::string_view text) : text_(text) {}

  int Get() {
    if (ended_) return kEndOfText;
    int c = kEndOfText;
    if (pos_ < text_.size()) c = static_cast<unsigned char>(text_[pos_++]);
    if (c == kFileEndCharacter) c = kEndOfText;
    if (c == kEndOfText) ended_ = true;
    return c;
  }
  // Looks at the next byte without taking it.
  int Peek() {
    const int c = Get();
    if (c != kEndOfText) pushed_back_ = c;
    return c;
  }
  int Take() {
    if (pushed_back_ >= 0) {
      const int c = pushed_back_;
      pushed_back_ = -1;
      return c;
    }
    return Get();
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int pushed_back_ = -1;
  bool ended_ = false;
};

// One raw line: LF, CR LF and a lone CR all end it; only its first 255
// characters are kept. False when the text had ended before the line.
bool ReadRawLine(ByteSource& in, std::string* line) {
  line->clear();
  int c = in.Take();
  if (c == kEndOfText) return false;
  for (; c != kEndOfText; c = in.Take()) {
    if (c == '\n') break;
    if (c == '\r') {
      if (in.Peek() == '\n') in.Take();
      break;
    }
    if (line->size() < kMaxLine) line->push_back(static_cast<char>(c));
  }
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The next line that is neither empty nor a "#" comment, trimmed.
bool ReadMeaningfulLine(ByteSource& in, std::string* buffer,
                        std::string_view* line) {
  while (ReadRawLine(in, buffer)) {
    *line = TrimBlanks(*buffer);
    if (!line->empty() && line->front() != '#') return true;
  }
  return false;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithUpper(std::string_view line, std::string_view keyword) {
  if (line.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (Upper(line[i]) != keyword[i]) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char u = Upper(c);
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// A decimal number with an optional sign, or hex digits after "$". Where a
// character does not fit (or a digit would overflow 32 bits) reading stops,
// and the value is the digits read so far without their sign.
int32_t ReadNumber(std::string_view s) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  size_t i = 0;
  const bool hex = !s.empty() && s[0] == '$';
  bool negative = false;
  if (hex) {
    i = 1;
  } else if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    i = 1;
  }
  const int base = hex ? 16 : 10;
  int64_t value = 0;
  bool digits = false;
  for (; i < s.size(); ++i) {
    const int d =
        hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0 || value * base + d > kMax) break;
    value = value * base + d;
    digits = true;
  }
  const bool whole = digits && i == s.size();
  return static_cast<int32_t>(whole && negative ? -value : value);
}

enum class Keyword {
  kAmoeba,
  kAmRate1,
  kDExtra,
  kDPoints,
  kWidth,
  kHeight,
  kMapStart,
  kPermeable,
  kRequire,
  kTime,
  kColour3,
  kColour4,
  kColour5,
  kNone,
};

struct KeywordEntry {
  std::string_view text;
  Keyword keyword;
};

// The first keyword that is a prefix of the line wins, in this order.
constexpr KeywordEntry kKeywords[] = {
    {"AMOEBA", Keyword::kAmoeba},     {"AMRATE1", Keyword::kAmRate1},
    {"DEXTRA", Keyword::kDExtra},     {"DPOINTS", Keyword::kDPoints},
    {"WIDTH", Keyword::kWidth},       {"HEIGHT", Keyword::kHeight},
    {"MAPSTART", Keyword::kMapStart}, {"PERMEABLE", Keyword::kPermeable},
    {"REQUIRE", Keyword::kRequire},   {"TIME", Keyword::kTime},
    {"COLOUR3", Keyword::kColour3},   {"COLOUR4", Keyword::kColour4},
    {"COLOUR5", Keyword::kColour5},
};

void SetSchemeIndex(CaveRecord& r, int shift, int32_t value) {
  const uint32_t index = static_cast<uint32_t>(std::clamp(value, 0, 15));
  uint32_t scheme = static_cast<uint32_t>(r.color_scheme);
  scheme = (scheme & ~(0xFFu << shift)) | (index << shift);
  r.color_scheme = static_cast<int32_t>(scheme);
}

void ApplyKeyword(Keyword k, int32_t v, CaveRecord& r) {
  switch (k) {
    case Keyword::kAmoeba:
      r.amoeba_time = std::min(v, 75);
      break;
    case Keyword::kDExtra:
      r.bonus_points = std::min(v, 99);
      break;
    case Keyword::kDPoints:
      r.diamond_points = std::min(v, 99);
      break;
    case Keyword::kWidth:
      r.width = std::clamp(v, 0, kMaxWidth);
      break;
    case Keyword::kHeight:
      r.height = std::clamp(v, 0, kMaxHeight);
      break;
    case Keyword::kPermeable:
      r.slime_permeability = v;
      break;
    case Keyword::kRequire:
      r.diamonds_needed = std::min(v, 99);
      break;
    case Keyword::kTime:
      r.time = v;
      break;
    case Keyword::kColour3:
      SetSchemeIndex(r, 0, v);
      break;
    case Keyword::kColour4:
      SetSchemeIndex(r, 8, v);
      break;
    case Keyword::kColour5:
      SetSchemeIndex(r, 16, v);
      break;
    default:
      break;
  }
}

// Reads the matrix after "MAPSTART"; false when the text ends before
// "MAPEND".
bool ReadMatrix(ByteSource& in, CaveRecord& r) {
  std::string buffer;
  std::string_view line;
  int row = 1;
  while (ReadMeaningfulLine(in, &buffer, &line)) {
    if (StartsWithUpper(line, "MAPEND")) return true;
    if (row <= kMaxHeight) {
      const int columns =
          static_cast<int>(std::min<size_t>(line.size(), kMaxWidth));
      for (int x = 1; x <= columns; ++x)
        r.map[CellIndex(x, row)] = TextMapTile(line[x - 1]);
    }
    ++row;
  }
  return false;
}

// Parses the whole text into `out`; "" or the status of the failure.
std::string Parse(ByteSource& in, CaveRecord& r) {
  r = CaveRecord{};
  r.color_scheme = 0x010B09;
  std::string buffer;
  std::string_view line;
  while (ReadMeaningfulLine(in, &buffer, &line)) {
    Keyword k = Keyword::kNone;
    std::string_view rest;
    for (const auto& entry : kKeywords) {
      if (StartsWithUpper(line, entry.text)) {
        k = entry.keyword;
        rest = TrimBlanks(line.substr(entry.text.size()));
        break;
      }
    }
    if (k == Keyword::kMapStart) {
      if (!ReadMatrix(in, r)) return kMapMatrixUnfinished;
    } else if (k != Keyword::kNone) {
      ApplyKeyword(k, ReadNumber(rest), r);
    }
  }
  r.magic_wall_time = r.time / 4;
  // The percentage is capped at 75, so the result always fits; the
  // multiplication alone may not.
  const int64_t amoeba = int64_t{r.time} * r.amoeba_time / 100;
  r.amoeba_time = static_cast<int32_t>(
      std::clamp<int64_t>(amoeba, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()));
  return "";
}

std::string Finish(ByteSource& in, CaveRecord* destination) {
  auto record = std::make_unique<CaveRecord>();
  std::string status = Parse(in, *record);
  if (status.empty()) *destination = *record;
  return status;
}

}  // namespace

TileCode TextMapTile(char c) {
  switch (c) {
    case 'X':
      return tile::kExit;
    case 'w':
      return tile::kWall;
    case 'r':
      return tile::kRock;
    case '.':
      return tile::kSand;
    case 'P':
      return tile::kHero;
    case 'd':
      return tile::kDiamond;
    case 'M':
      return tile::kMagicWall;
    case 'a':
      return tile::kAmoeba;
    case 's':
      return tile::kSlime;
    case 'W':
      return tile::kBlock;
    case 'x':
      return tile::kExpandingWall;
    case 'o':
      return tile::kSquareUp;
    case 'O':
      return tile::kSquareUp + 1;
    case 'q':
      return tile::kSquareUp + 2;
    case 'Q':
      return tile::kSquareUp + 3;
    case 'b':
      return tile::kButterflyUp;
    case 'B':
      return tile::kButterflyUp + 1;
    case 'c':
      return tile::kButterflyUp + 2;
    case 'C':
      return tile::kButterflyUp + 3;
    default:
      return tile::kEmpty;
  }
}

std::string ImportTextMap(const std::string& file_name,
                          CaveRecord* destination) {
  // Names are matched without regard to case, like every loose file.
  return ImportTextMapFile(ResolveFileNoCase(ProgramDirectory(), file_name),
                           destination);
}

std::string ImportTextMapFile(const std::string& path,
                              CaveRecord* destination) {
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(path, kLongestTextMap, &bytes)) return kMapDataError;
  ByteSource in(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                 bytes.size()));
  return Finish(in, destination);
}

std::string ImportTextMapText(std::string_view text, CaveRecord* destination) {
  ByteSource in(text);
  return Finish(in, destination);
}

}  // namespace qz
