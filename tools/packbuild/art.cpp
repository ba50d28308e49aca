/*
 * Turns the text art and sound files of an assets directory into the bytes of one named entry.
 * BuildAssetEntry picks the route by the lower-cased name: the font, a sound passed through as it
 * is, or a picture. For a picture, LoadArtFolder parses a folder's files into one ArtFolder,
 * legend first, then derives the mirrored and copied frames, and EncodeTga writes the one asked
 * for. The font goes through the same parser but has its own checks and layout. Failures come back
 * as nullopt, mostly with a message that names the file, and the line where there is one.
 */
#include "art.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "platform/files.hpp"

namespace qz::packbuild {
namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, and a plain char may be negative,
  // hence the cast to unsigned char first.
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The largest picture, the title screen, is some 80 KB of text art; a file
// far beyond that is no source of ours.
constexpr size_t kLongestArtFile = size_t{16} << 20;

// Only a regular file is read, so a pipe or a device in assets/ cannot
// hang the build.
std::optional<std::string> ReadText(const std::filesystem::path& file) {
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(file.string(), kLongestArtFile, &bytes))
    return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool ParseNumber(const std::string& text, int base, uint32_t* out) {
  // Eight characters are the most that surely fit: FFFFFFFF in base 16 just fills 32 bits, and
  // 99999999 in base 10 stays well below that.
  if (text.empty() || text.size() > 8) return false;
  size_t used = 0;
  unsigned long value = 0;
  // stoul throws when the text does not start with a number or the value is out of range; both
  // count as a plain parse failure here.
  try {
    value = std::stoul(text, &used, base);
  } catch (...) {
    return false;
  }
  // stoul stops quietly at the first foreign character: "12x" gives 12 with used at 2, and the
  // length of 3 then refuses it.
  if (used != text.size()) return false;
  *out = static_cast<uint32_t>(value);
  return true;
}

using Legend = std::map<char, uint32_t>;

// A derived frame, noted while parsing and made only by ResolveMirrors, since its source may stand
// further down or in a file not read yet.
struct Pending {
  bool mirror = true;  // else a plain copy
  std::string name;
  std::string from;
  std::string where;  // "file:line" for messages
};

// Everything one folder of text art defines.
struct ArtFolder {
  // Filled from legend.art alone; ParseArt starts each file's own legend as a copy of it.
  Legend shared;
  // Names are unique across the whole folder, not just within a file; a second definition is an
  // error.
  std::map<std::string, Picture> pictures;
  std::vector<Pending> mirrors;
};

// Reads one text-art file into `folder`. The format is described in
// assets/README.md: legend lines, then strips of frames, then derived frames.
bool ParseArt(const std::string& text, const std::string& file, bool is_legend,
              ArtFolder* folder, std::string* error) {
  // Working on a copy lets a file add or redefine characters without changing what they mean in
  // the files after it.
  Legend legend = folder->shared;
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      // getline leaves the carriage return of a CRLF file in place, which would make each row one
      // character too long.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  // Takes a zero-based index into lines and reports it counted from 1, as editors do. It returns
  // false so that callers can fail in one statement.
  auto fail = [&](size_t i, const std::string& what) {
    *error = file + ":" + std::to_string(i + 1) + ": " + what;
    return false;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Only lines between strips get here, because a strip's rows are skipped as a block below. So
    // '#' can still serve as a pixel character inside a strip.
    if (line.empty() || line[0] == '#') continue;
    const auto w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "colour" || w[0] == "value") {
      uint32_t v = 0;
      if (w.size() != 3 || w[1].size() != 1 ||
          !ParseNumber(w[2], w[0] == "colour" ? 16 : 10, &v) ||
          (w[0] == "colour" && w[2].size() != 6))
        return fail(i, "expected '" + w[0] + " C " +
                           (w[0] == "colour" ? "RRGGBB'" : "N'"));
      // A later line for the same character replaces the earlier one, but only for strips further
      // down: pixels are looked up as each strip is parsed.
      legend[w[1][0]] = v;
      if (is_legend) folder->shared[w[1][0]] = v;
    } else if (w[0] == "frames" || w[0] == "glyphs") {
      uint32_t fw = 0, fh = 0;
      // The upper bound keeps a frame to 1024 x 1024 pixels, and at least four words means that
      // names is never empty, which the row length below relies on.
      if (w.size() < 4 || !ParseNumber(w[1], 10, &fw) ||
          !ParseNumber(w[2], 10, &fh) || fw < 1 || fh < 1 || fw > 1024 ||
          fh > 1024)
        return fail(i, "expected '" + w[0] + " WIDTH HEIGHT NAME...'");
      std::vector<std::string> names(w.begin() + 3, w.end());
      if (w[0] == "glyphs") {
        for (auto& n : names) {
          if (n.size() != 1)
            return fail(i, "a glyph is named by its one character");
          // The character is stored by its code, so 'A' becomes "glyph:65", the form BuildFont
          // looks up. The unsigned cast keeps codes above 127 from turning negative.
          n = "glyph:" + std::to_string(static_cast<unsigned char>(n[0]));
        }
      }
      // Frames stand side by side with one blank between them: three frames 16 wide need 3 * 16 +
      // 2 = 50 characters.
      const size_t row_length = names.size() * fw + names.size() - 1;
      // The rows are checked before the frames are made: a strip announces
      // its size, and only rows really there may cost memory.
      std::vector<std::string> rows;
      for (uint32_t y = 0; y < fh; ++y) {
        const size_t at = i + 1 + y;
        if (at >= lines.size())
          return fail(i, "the strip ends before its last row");
        std::string row = lines[at];
        while (row.size() > row_length && row.back() == ' ') row.pop_back();
        // Extra blanks at the end were dropped above, but a short row is not padded. Where a blank
        // is a legend character, it has to be present in the file even at the row's end.
        if (row.size() != row_length)
          return fail(at, "row is " + std::to_string(row.size()) +
                              " characters, expected " +
                              std::to_string(row_length));
        rows.push_back(std::move(row));
      }
      std::vector<Picture> frames(
          names.size(),
          Picture{static_cast<int>(fw), static_cast<int>(fh), {}});
      for (auto& f : frames) f.pixels.resize(size_t{fw} * fh);
      for (uint32_t y = 0; y < fh; ++y) {
        const size_t at = i + 1 + y;
        const std::string& row = rows[y];
        for (size_t k = 0; k < names.size(); ++k) {
          for (uint32_t x = 0; x < fw; ++x) {
            // Each frame takes fw + 1 columns with its separator, so at width 16 the third frame
            // (k = 2) starts at column 34.
            const char c = row[k * (fw + 1) + x];
            auto found = legend.find(c);
            if (found == legend.end())
              return fail(at, std::string("character '") + c +
                                  "' is not in the legend");
            frames[k].pixels[size_t{y} * fw + x] = found->second;
          }
          if (k + 1 < names.size() && row[k * (fw + 1) + fw] != ' ')
            return fail(at, "frames are separated by one blank");
        }
      }
      for (size_t k = 0; k < names.size(); ++k) {
        // emplace leaves an existing entry alone and reports it, so a clash with an earlier file
        // is caught too.
        if (!folder->pictures.emplace(names[k], frames[k]).second)
          return fail(i, "'" + names[k] + "' is defined twice");
      }
      // Skips the rows just read; the loop's own ++i steps off the header. With the header at
      // index 4 and 8 rows, i becomes 12 and the next line read is 13.
      i += fh;
    } else if (w[0] == "mirror" || w[0] == "copy") {
      if (w.size() != 3) return fail(i, "expected '" + w[0] + " NEW FROM'");
      folder->mirrors.push_back(
          {w[0] == "mirror", w[1], w[2], file + ":" + std::to_string(i + 1)});
    } else {
      return fail(i, "unknown line '" + w[0] + "'");
    }
  }
  return true;
}

// Mirrored and copied frames may name frames of other files, or each other.
bool ResolveMirrors(ArtFolder* folder, std::string* error) {
  auto pending = folder->mirrors;
  // Passes repeat because sources may themselves be derived. With "mirror a b" before "copy b c"
  // and c drawn, the first pass makes b and the second makes a.
  while (!pending.empty()) {
    const size_t before = pending.size();
    for (auto it = pending.begin(); it != pending.end();) {
      auto from = folder->pictures.find(it->from);
      if (from == folder->pictures.end()) {
        ++it;
        continue;
      }
      // A copy, so the source stays as drawn and can serve further derived frames.
      Picture p = from->second;
      // Reversing each row swaps left and right. For a plain copy the condition is false at once
      // and the pixels stay as they are.
      for (int y = 0; y < p.height && it->mirror; ++y)
        std::reverse(p.pixels.begin() + y * p.width,
                     p.pixels.begin() + (y + 1) * p.width);
      if (!folder->pictures.emplace(it->name, std::move(p)).second) {
        *error = it->where + ": '" + it->name + "' is defined twice";
        return false;
      }
      it = pending.erase(it);
    }
    // A whole pass without progress means that a source does not exist or that frames name each
    // other in a circle; without this test the loop would not end.
    if (pending.size() == before) {
      *error = pending.front().where + ": nothing is named '" +
               pending.front().from + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::map<std::string, Picture>> LoadArtFolder(
    const std::filesystem::path& dir, std::string* error) {
  ArtFolder folder;
  std::error_code ec;
  // A missing folder counts as one without pictures, not as an error, so a caller can go on to the
  // next folder.
  if (!std::filesystem::is_directory(dir, ec))
    return std::map<std::string, Picture>{};
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".art")
      files.push_back(e.path());
  // Sorted so that messages and results never depend on the directory's order.
  std::sort(files.begin(), files.end());
  const auto legend = dir / "legend.art";
  // The shared legend has to be parsed before the rest, since each file copies it when its own
  // parsing starts. A folder without legend.art is fine if its files define their own characters.
  if (std::find(files.begin(), files.end(), legend) != files.end()) {
    files.erase(std::find(files.begin(), files.end(), legend));
    files.insert(files.begin(), legend);
  }
  for (const auto& f : files) {
    auto text = ReadText(f);
    if (!text) {
      *error = f.string() + ": cannot be read";
      return std::nullopt;
    }
    if (!ParseArt(*text, f.string(), f == legend, &folder, error))
      return std::nullopt;
  }
  if (!ResolveMirrors(&folder, error)) return std::nullopt;
  return folder.pictures;
}

std::vector<uint8_t> EncodeTga(const Picture& p) {
  std::vector<uint8_t> out(18, 0);
  out[2] = 2;  // uncompressed true colour
  // Sizes are stored low byte first: a width of 320 gives 64 and then 1.
  out[12] = static_cast<uint8_t>(p.width);
  out[13] = static_cast<uint8_t>(p.width >> 8);
  out[14] = static_cast<uint8_t>(p.height);
  out[15] = static_cast<uint8_t>(p.height >> 8);
  out[16] = 32;
  out[17] = 0x20;  // top row first, which is how the game reads every picture
  out.reserve(18 + p.pixels.size() * 4);
  for (uint32_t c : p.pixels) {
    // Colours are held as RRGGBB but TGA wants blue first, so 112233 is written as 33 22 11 and
    // then the alpha byte.
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(0);  // alpha stays 0, or the key colours would never match
  }
  return out;
}

std::optional<std::vector<uint8_t>> BuildFont(const std::filesystem::path& file,
                                              std::string* error) {
  auto text = ReadText(file);
  if (!text) return std::nullopt;
  ArtFolder folder;
  // The folder starts empty and no legend.art is read, so the font file must define each character
  // it uses.
  if (!ParseArt(*text, file.string(), false, &folder, error))
    return std::nullopt;
  constexpr int kGlyphs = 126, kWidth = 16, kHeight = 8;
  // Codes the menus rely on being blank ("_" is the narrow blank).
  std::set<int> blank = {34, 38, 39,  91,  92,  93, 94,
                         95, 96, 123, 124, 125, 126};
  for (int c = 1; c <= 32; ++c) blank.insert(c);
  // The fixed part before the glyphs: signature at 0, cell size at 16 and 18, 768 bytes of ramp
  // from 20 to 787, glyph count at 788. What is not set stays 0.
  std::vector<uint8_t> out(802, 0);
  const char kSignature[] = "QZ BITMAP FONT 1";
  // Copies exactly 16 characters and leaves out the terminating zero, as the width follows at
  // offset 16.
  std::copy(kSignature, kSignature + 16, out.begin());
  out[16] = kWidth;
  out[18] = kHeight;
  for (int i = 0; i < 256; ++i)  // a grey ramp; the game never reads it
    for (int k = 0; k < 3; ++k) out[20 + i * 3 + k] = static_cast<uint8_t>(i);
  out[788] = kGlyphs;
  for (const auto& [name, glyph] : folder.pictures) {
    const int code =
        name.rfind("glyph:", 0) == 0 ? std::stoi(name.substr(6)) : 0;
    // A picture made with "frames" has no "glyph:" prefix, gets code 0 and is refused here along
    // with the codes that must stay blank.
    if (code < 1 || code > kGlyphs || blank.count(code)) {
      *error =
          file.string() + ": '" + name + "' is not a glyph the font may draw";
      return std::nullopt;
    }
    if (glyph.height != kHeight || glyph.width > kWidth) {
      *error = file.string() + ": glyph " + std::to_string(code) +
               " is not 16x8 or 8x8";
      return std::nullopt;
    }
    for (uint32_t v : glyph.pixels)
      if (v != 0 && v != 7 && v != 15) {
        *error = file.string() + ": glyph " + std::to_string(code) +
                 " uses a value not 0/7/15";
        return std::nullopt;
      }
  }
  // Every code gets a record, drawn or not, so each sits at a fixed place: 4 + 128 = 132 bytes
  // apiece, which puts code 65 at 802 + 64 * 132 = 9250.
  for (int code = 1; code <= kGlyphs; ++code) {
    const uint8_t tail[4] = {kWidth - 1, 0, kHeight - 1, 0};
    out.insert(out.end(), tail, tail + 4);
    // Cells start at 0, so a glyph 8 wide fills the left half and columns 8 to 15 stay 0, as does
    // the whole cell of an undrawn code.
    std::vector<uint8_t> cells(kWidth * kHeight, 0);
    auto found = folder.pictures.find("glyph:" + std::to_string(code));
    if (found != folder.pictures.end()) {
      const Picture& g = found->second;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          cells[y * kWidth + x] =
              static_cast<uint8_t>(g.pixels[y * g.width + x]);
    }
    out.insert(out.end(), cells.begin(), cells.end());
  }
  return out;
}

std::optional<std::vector<uint8_t>> BuildAssetEntry(
    const std::filesystem::path& assets, const std::string& entry_name,
    std::string* error) {
  // Sources are looked up by this lower-case name, so on a case-sensitive file system the files
  // and frame names must be lower case too.
  const std::string name = Lower(entry_name);
  std::string ignored;
  // Callers may pass null; the code below and the helpers write through the pointer without
  // checking.
  if (!error) error = &ignored;
  error->clear();
  // The name becomes part of a path below, and a separator could lead it out of its folder.
  if (name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.empty() || name[0] == '.')
    return std::nullopt;
  if (name == "font.spp") return BuildFont(assets / "font" / "font.art", error);
  if (EndsWith(name, ".snd")) {
    const auto file = assets / "sounds" / name;
    std::error_code ec;
    // A sound that does not exist gives nullopt with no message, while one that exists but cannot
    // be read is reported.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(file.string(), kLongestArtFile, &bytes)) {
      *error = file.string() + ": cannot be read";
      return std::nullopt;
    }
    // The game's sound length and reuse rules assume no sound is shorter.
    if (bytes.size() < 45) {
      *error = file.string() + ": a sound needs at least 45 samples";
      return std::nullopt;
    }
    return bytes;
  }
  if (!EndsWith(name, ".tga")) return std::nullopt;
  const std::string stem = name.substr(0, name.size() - 4);
  // The order matters: a name in both folders is taken from tiles. An error anywhere in the tiles
  // art also stops the build of an entry that only pictures holds.
  for (const char* folder : {"tiles", "pictures"}) {
    auto pictures = LoadArtFolder(assets / folder, error);
    if (!pictures) return std::nullopt;
    auto found = pictures->find(stem);
    if (found == pictures->end()) continue;
    // No expected size means that any size is accepted.
    const auto want = ExpectedPictureSize(stem);
    if (want && (found->second.width != want->first ||
                 found->second.height != want->second)) {
      *error = stem + " is " + std::to_string(found->second.width) + "x" +
               std::to_string(found->second.height) + ", the game expects " +
               std::to_string(want->first) + "x" + std::to_string(want->second);
      return std::nullopt;
    }
    return EncodeTga(found->second);
  }
  return std::nullopt;
}

std::optional<std::pair<int, int>> ExpectedPictureSize(
    const std::string& stem) {
  static const std::map<std::string, std::pair<int, int>> kSizes = {
      {"mainscreen", {320, 240}},      {"mainscreenszem1", {40, 21}},
      {"mainscreenszem2", {40, 21}},   {"mainscreencipo", {52, 19}},
      {"mainscreencsill", {23, 19}},   {"vxlogo", {44, 30}},
      {"helpframe", {8, 8}},           {"mousepointer", {10, 19}},
      {"icon-enemydirup", {16, 16}},   {"icon-enemydirright", {16, 16}},
      {"icon-enemydirdown", {16, 16}}, {"icon-enemydirleft", {16, 16}},
      {"blockframe", {16, 16}},
  };
  // Exact names go first; the tile pattern then needs at least one character after the dash, so
  // "07-x" gives 16x16 and "07-" gives no size.
  auto found = kSizes.find(stem);
  if (found != kSizes.end()) return found->second;
  // Tile pictures are named "NN-word..." with a two-digit code.
  if (stem.size() > 3 && std::isdigit(static_cast<unsigned char>(stem[0])) &&
      std::isdigit(static_cast<unsigned char>(stem[1])) && stem[2] == '-')
    return std::pair{16, 16};
  return std::nullopt;
}

}  // namespace qz::packbuild
