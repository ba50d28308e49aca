// Draws the game's icon files from quarvel.art at build time: one PNG per
// size for the desktop's hicolor theme, and the pixels the window shows as
// a C++ source.
//
//   build_icons ART OUT_DIR ICON_NAME WINDOW_ICON_CPP [TYPE=RRGGBB...]
//
// writes OUT_DIR/<N>x<N>/apps/ICON_NAME.png for every size below, and for
// every MIME type given OUT_DIR/<N>x<N>/mimetypes/<TYPE, "/" as "-">.png:
// the diamond on a page with a band of the kind's colour, so the game's
// files look like its own and each kind like itself. Any damage in the art
// stops the build with the file and line.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns one text drawing file into every icon output: ReadArt parses the drawings into a map keyed
// by side, Scaled enlarges one of them to a wanted size, and WritePng or WriteWindowIcon stores
// the result. The art is read and checked whole before the first output is opened, so bad art
// leaves earlier outputs untouched. Each step signals failure by returning false, and main turns
// that into the exit status, leaving files already written in place.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
// Big enough to look right in a task bar, small enough for the binary.
constexpr int kWindowSide = 64;

// Pixels run row by row from the top, so pixel (x, y) is argb[y * side + x], with alpha in the top
// byte.
struct Drawing {
  int side = 0;
  std::vector<uint32_t> argb;  // side * side
};

bool Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "build_icons: %s: %s\n", where.c_str(), what.c_str());
  return false;
}

bool ReadArt(const std::string& path, std::map<int, Drawing>* drawings) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot be read");
  std::map<char, uint32_t> colours{{'.', 0}};
  std::string line;
  int number = 0;
  auto where = [&] { return path + ":" + std::to_string(number); };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "colour") {
      std::string c, hex;
      words >> c >> hex;
      if (c.size() != 1 || c == "." || hex.size() != 6 ||
          hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return Fail(where(), "expected: colour C RRGGBB");
      // Alpha is forced to full: colour r FF8000 is kept as 0xFFFF8000. Giving a character again
      // changes its colour for later icons only, since finished drawings hold pixel values, not
      // characters.
      colours[c[0]] = 0xFF000000u | static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    } else if (word == "icon") {
      int side = 0;
      words >> side;
      if (side <= 0 || side > 256) return Fail(where(), "expected: icon SIDE");
      if (drawings->count(side) != 0) return Fail(where(), "a second icon of this side");
      Drawing d;
      d.side = side;
      for (int y = 0; y < side; ++y) {
        ++number;
        // Every line here is a row, even one starting with '#', which the outer loop would skip;
        // the length must match exactly, trailing spaces included.
        if (!std::getline(in, line) || static_cast<int>(line.size()) != side)
          return Fail(where(), "expected a row of " + std::to_string(side) + " characters");
        for (char ch : line) {
          const auto found = colours.find(ch);
          if (found == colours.end())
            return Fail(where(), std::string("no colour for '") + ch + "'");
          d.argb.push_back(found->second);
        }
      }
      (*drawings)[side] = std::move(d);
    } else {
      return Fail(where(), "unknown line");
    }
  }
  if (drawings->empty()) return Fail(path, "holds no icon");
  return true;
}

// The largest drawing whose side divides `size`, each pixel repeated: no
// pixel is ever blended, so every size is as sharp as the drawing.
bool Scaled(const std::map<int, Drawing>& drawings, int size, Drawing* out) {
  const Drawing* best = nullptr;
  // The map iterates in ascending order of side, so the last match is the largest. With drawings
  // of 16 and 48, size 64 takes 16 with k = 4, and its column 63 reads source column 63 / 4 = 15.
  for (const auto& [side, d] : drawings)
    if (size % side == 0) best = &d;
  if (best == nullptr) return false;
  const int k = size / best->side;
  out->side = size;
  out->argb.resize(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out->argb[static_cast<size_t>(y) * size + x] =
          best->argb[static_cast<size_t>(y / k) * best->side + x / k];
  return true;
}

bool WritePng(const fs::path& path, const Drawing& d) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return Fail(path.string(), "cannot be written");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in a call below resumes
  // here and releases both structs and the file. If png is null, info is null too and the test
  // stops before touching png.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return Fail(path.string(), "cannot be written");
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, d.side, d.side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(d.side) * 4);
  for (int y = 0; y < d.side; ++y) {
    for (int x = 0; x < d.side; ++x) {
      const uint32_t p = d.argb[static_cast<size_t>(y) * d.side + x];
      uint8_t* o = &row[static_cast<size_t>(x) * 4];
      // PNG wants the bytes as red, green, blue, alpha whatever the machine's byte order:
      // 0xFFFF8000 becomes FF 80 00 FF.
      o[0] = static_cast<uint8_t>(p >> 16);
      o[1] = static_cast<uint8_t>(p >> 8);
      o[2] = static_cast<uint8_t>(p);
      o[3] = static_cast<uint8_t>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only on closing, so a full disk can first show up here.
  return std::fclose(f) == 0 || Fail(path.string(), "cannot be written");
}

// A file of one of the game's kinds at `size` (a multiple of 16), drawn on
// a 16 x 16 grid of whole-pixel units: a page with a folded corner, the
// diamond on it at the largest whole scale that leaves the page a margin,
// and a band of `band` under it. At 16 pixels there is no room for a page:
// the diamond alone, with the band below it.
bool MimeIcon(const std::map<int, Drawing>& drawings, int size, uint32_t band,
              Drawing* out) {
  const uint32_t kInk = 0xFF141414u, kPage = 0xFFF4F4F0u, kFold = 0xFFC8C8C0u;
  const int u = size / 16;
  out->side = size;
  out->argb.assign(static_cast<size_t>(size) * size, 0);
  auto fill = [&](int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) out->argb[static_cast<size_t>(y) * size + x] = c;
  };
  int left = 0, top = 0, room = size;
  int band_top = 14 * u, band_left = 3 * u, band_right = 13 * u;
  if (size > 16) {
    // The page, its outline, and the fold at the top right.
    fill(2 * u, 0, 14 * u, 16 * u, kInk);
    fill(2 * u + u / 2, u / 2, 14 * u - u / 2, 16 * u - u / 2, kPage);
    const int line = u > 1 ? u / 2 : 1;
    for (int y = 0; y < 3 * u; ++y)
      for (int x = 11 * u; x < 14 * u; ++x) {
        const int d = (x - 11 * u) - y;
        uint32_t c = kFold;
        if (d > 0) c = 0;
        else if (d > -line || x < 11 * u + line || y >= 3 * u - line) c = kInk;
        out->argb[static_cast<size_t>(y) * size + x] = c;
      }
    left = 2 * u + u / 2;
    top = u;
    room = 11 * u;
    band_top = 12 * u;
  }
  const Drawing* best = nullptr;
  int k = 0;
  for (const auto& [side, d] : drawings)
    for (int m = 1; side * m <= room; ++m)
      if (side * m > (best == nullptr ? 0 : best->side * k)) best = &d, k = m;
  if (best == nullptr) return false;
  const int side = best->side * k;
  const int x0 = left + (room - side) / 2, y0 = top;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const uint32_t p = best->argb[static_cast<size_t>(y / k) * best->side + x / k];
      if (p >> 24 != 0) out->argb[static_cast<size_t>(y0 + y) * size + x0 + x] = p;
    }
  fill(band_left, band_top, band_right, band_top + 2 * u, kInk);
  if (u > 1) fill(band_left + u / 2, band_top + u / 2, band_right - u / 2,
                  band_top + 2 * u - u / 2, band);
  else fill(band_left + 1, band_top, band_right - 1, band_top + 2, band);
  return true;
}

bool WriteWindowIcon(const fs::path& path, const Drawing& d) {
  std::ostringstream s;
  s << "// Drawn by build_icons from assets/icons/quarvel.art; edit that.\n"
       "#include \"platform/window_icon.hpp\"\n\nnamespace qz {\nnamespace {\n"
       "const uint32_t kPixels[] = {\n";
  char hex[16];
  for (size_t i = 0; i < d.argb.size(); ++i) {
    std::snprintf(hex, sizeof hex, "0x%08Xu,", d.argb[i]);
    s << hex << ((i + 1) % 8 == 0 ? "\n" : "");
  }
  s << "};\n}  // namespace\n\nWindowIcon TheWindowIcon() { return {" << d.side
    << ", kPixels}; }\n\n}  // namespace qz\n";
  std::ofstream out(path, std::ios::binary);
  out << s.str();
  return out.good() || Fail(path.string(), "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: build_icons ART OUT_DIR ICON_NAME WINDOW_ICON_CPP "
                 "[TYPE=RRGGBB...]\n");
    return 2;
  }
  std::map<int, Drawing> drawings;
  if (!ReadArt(argv[1], &drawings)) return 1;
  for (int size : kSizes) {
    Drawing d;
    if (!Scaled(drawings, size, &d))
      return Fail(argv[1], "no drawing whose side divides " + std::to_string(size)), 1;
    const fs::path folder = fs::path(argv[2]) / (std::to_string(size) + "x" +
                                                 std::to_string(size)) / "apps";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!WritePng(folder / (std::string(argv[3]) + ".png"), d)) return 1;
  }
  for (int i = 5; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || arg.size() - eq - 1 != 6 ||
        arg.find_first_not_of("0123456789abcdefABCDEF", eq + 1) != std::string::npos)
      return Fail(arg, "expected TYPE=RRGGBB"), 1;
    std::string name = arg.substr(0, eq);
    for (char& c : name)
      if (c == '/') c = '-';
    const uint32_t band = 0xFF000000u | std::stoul(arg.substr(eq + 1), nullptr, 16);
    for (int size : kSizes) {
      Drawing d;
      if (!MimeIcon(drawings, size, band, &d))
        return Fail(argv[1], "no drawing fits a page of " + std::to_string(size)), 1;
      const fs::path folder = fs::path(argv[2]) /
                              (std::to_string(size) + "x" + std::to_string(size)) /
                              "mimetypes";
      std::error_code ec;
      fs::create_directories(folder, ec);
      if (!WritePng(folder / (name + ".png"), d)) return 1;
    }
  }
  Drawing window;
  if (!Scaled(drawings, kWindowSide, &window) || !WriteWindowIcon(argv[4], window))
    return 1;
  return 0;
}
