// quarvel-tool sheet: one PNG with every tile under several colour schemes,
// the menu and editor pictures and the whole font, to judge a set at a glance.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "art.hpp"
#include "command.hpp"
#include "base/tiles.hpp"
#ifndef QZ_SHEET_SOURCES_ONLY
#include "resources/pack.hpp"
#endif

namespace qz::tool {
namespace {

// The sixteen colours a cave's scheme picks from.
constexpr uint32_t kPalette[16] = {0x000000, 0xFFFFFF, 0x7F1A1A, 0xB6FAFA,
                                   0xD27DED, 0x6ACF6F, 0x4F44D8, 0xFBFB7E,
                                   0xD89C5B, 0x7F4800, 0xF47774, 0x575757,
                                   0x909090, 0xB7FBBF, 0xA397FF, 0xC0C0C0};

struct Scheme {
  int a, b, c;
};
// The editor's and the text import's defaults, an all-black one, then a few
// of ours so that a tile that only works in brown shows up at once.
constexpr Scheme kSchemes[] = {{1, 11, 8}, {1, 11, 9}, {0, 0, 1},
                               {3, 6, 14}, {7, 2, 10}, {13, 5, 12}};

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

std::optional<Image> DecodeTga(const std::vector<uint8_t>& b) {
  if (b.size() < 18) return std::nullopt;
  Image im;
  im.width = b[12] | b[13] << 8;
  im.height = b[14] | b[15] << 8;
  if (b.size() < 18 + size_t(im.width) * im.height * 4) return std::nullopt;
  for (size_t i = 0; i < size_t(im.width) * im.height; ++i) {
    const uint8_t* p = &b[18 + i * 4];
    im.pixels.push_back(uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
  }
  return im;
}

// What the game shows: the key colours replaced, then cut to RGB565.
uint32_t Shown(uint32_t c, const Scheme* s) {
  if (s) {
    if (c == 0xFFFFFF)
      c = kPalette[s->a];
    else if (c == 0xFF00FF)
      c = kPalette[s->b];
    else if (c == 0x800080)
      c = kPalette[s->c];
  }
  const uint32_t r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

struct Canvas {
  int width, height;
  std::vector<uint32_t> pixels;
  Canvas(int w, int h, uint32_t fill)
      : width(w), height(h), pixels(size_t(w) * h, fill) {}
  void Put(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pixels[size_t(y) * width + x] = c;
  }
  void Draw(const Image& im, int x0, int y0, int scale, const Scheme* s,
            bool black_clear = false) {
    for (int y = 0; y < im.height * scale; ++y)
      for (int x = 0; x < im.width * scale; ++x) {
        const uint32_t c = im.pixels[(y / scale) * im.width + x / scale];
        if (!(black_clear && c == 0)) Put(x0 + x, y0 + y, Shown(c, s));
      }
  }
};

struct Font {
  std::vector<std::vector<uint8_t>> glyphs;  // 16x8 each, by code - 1
};

std::optional<Font> DecodeFont(const std::vector<uint8_t>& b) {
  if (b.size() < 802) return std::nullopt;
  const int w = b[16] | b[17] << 8, h = b[18] | b[19] << 8;
  const int count = b[788] | b[789] << 8;
  if (w != 16 || h != 8 || b.size() < 802 + size_t(count) * (4 + w * h))
    return std::nullopt;
  Font f;
  for (int i = 0; i < count; ++i) {
    const size_t at = 802 + size_t(i) * (4 + w * h) + 4;
    f.glyphs.emplace_back(b.begin() + at, b.begin() + at + w * h);
  }
  return f;
}

// Text as the game draws it: 16 pixels on for codes up to 94, else 8.
void Text(Canvas& c, const Font& f, int x, int y, const std::string& s,
          uint32_t colour) {
  for (unsigned char ch : s) {
    if (ch >= 1 && ch <= f.glyphs.size())
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 16; ++gx)
          if (f.glyphs[ch - 1][gy * 16 + gx]) c.Put(x + gx, y + gy, colour);
    x += ch <= 94 ? 16 : 8;
  }
}

bool WritePng(const Canvas& c, const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, c.width, c.height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(c.width) * 3);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint32_t p = c.pixels[size_t(y) * c.width + x];
      row[x * 3] = p >> 16;
      row[x * 3 + 1] = p >> 8;
      row[x * 3 + 2] = p;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

// The title as the main menu shows it, so the texts can be judged on it.
template <typename Load>
Image MenuScreen(const Image& title, Load& load, const Font& font) {
  Canvas menu(320, 240, 0);
  menu.Draw(title, 0, 0, 1, nullptr);
  static constexpr Scheme kBlack{0, 0, 0};
  if (auto logo = load("vxlogo.tga")) menu.Draw(*logo, 270, 210, 1, &kBlack);
  if (auto glint = load("mainscreencsill.tga")) {
    menu.Draw(*glint, 144, 73, 1, nullptr, true);
    menu.Draw(*glint, 248, 20, 1, nullptr, true);
  }
  struct Line {
    int x, y;
    const char* text;
    uint32_t rgb;
  };
  static constexpr Line kLines[] = {
      {16, 168, "F5-intermission:", 0xFFFFFF},
      {176, 168, "QUARVEL1", 0xFFFF00},
      {96, 176, "CAVE:", 0xFFFFFF},
      {176, 176, "A", 0xFFFF00},
      {16, 184, "F6-TILES :", 0xFFFFFF},
      {176, 184, "DEFAULT", 0xFFFF00},
      {64, 196, "SCORE:", 0xFFFFFF},
      {160, 196, "001250", 0x8080FF},
      {80, 204, "HIGH:", 0xFFFFFF},
      {160, 204, "012800", 0x8080FF},
      {16, 216, "F1-help F12-cave_editor", 0x404040},
      {64, 224, "2026 QUARVEL", 0x808080},
      {56, 232, "THE QUARVEL TEAM", 0x808080}};
  for (const Line& l : kLines) Text(menu, font, l.x, l.y, l.text, l.rgb);
  return Image{menu.width, menu.height, menu.pixels};
}

// A text page as the menu frames it: the closed exit scrolling behind,
// the frame piece round the edge and the inner box, all in the page scheme.
Image HelpPage(const Image& backdrop, const Image& piece, const Font& font) {
  static constexpr Scheme kPage{1, 14, 6};
  Canvas page(320, 240, 0);
  for (int r = -1; r <= 15; ++r)
    for (int col = 0; col < 20; ++col)
      page.Draw(backdrop, 16 * col, 16 * r + 3, 1, &kPage);
  for (int i = 0; i < 40; ++i) {
    page.Draw(piece, 8 * i, 0, 1, &kPage);
    page.Draw(piece, 8 * i, 232, 1, &kPage);
  }
  for (int i = 1; i <= 28; ++i) {
    page.Draw(piece, 0, 8 * i, 1, &kPage);
    page.Draw(piece, 312, 8 * i, 1, &kPage);
  }
  Text(page, font, 66, 22, "QUARVEL ZINT", 0x000000);
  Text(page, font, 64, 20, "QUARVEL ZINT", 0xFFFF00);
  for (int i = 0; i <= 33; ++i) {
    page.Draw(piece, 24 + 8 * i, 40, 1, &kPage);
    page.Draw(piece, 24 + 8 * i, 208, 1, &kPage);
  }
  for (int y = 48; y <= 200; y += 8) {
    page.Draw(piece, 24, y, 1, &kPage);
    page.Draw(piece, 288, y, 1, &kPage);
  }
  for (int y = 48; y <= 207; ++y)
    for (int x = 32; x <= 287; ++x) page.Put(x, y, 0);
  Text(page, font, 88, 56, "GAME KEYS", 0x00FF00);
  const char* lines[] = {"CRSR -move_and_dig", "SPACE-magic_dig",
                         "PAUSE-pause_game",   "ESC  -give_up",
                         "F11  -end_game",     "F12  -exit_to_main_menu"};
  for (int i = 0; i < 6; ++i)
    Text(page, font, 40, 64 + 8 * i, lines[i], 0x808080);
  Text(page, font, 88, 120, "MENU KEYS", 0x00FF00);
  Text(page, font, 40, 128, "F5   -browse_intermiss.", 0x808080);
  return Image{page.width, page.height, page.pixels};
}

constexpr const char* kPictures[] = {
    "mainscreen",         "mainscreenszem1",   "mainscreenszem2",
    "mainscreencipo",     "mainscreencsill",   "vxlogo",
    "helpframe",          "mousepointer",      "icon-enemydirup",
    "icon-enemydirright", "icon-enemydirdown", "icon-enemydirleft",
    "blockframe"};

int RunSheet(const std::vector<std::string>& args) {
  std::string out, assets, part;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--assets" && i + 1 < args.size())
      assets = args[++i];
    else if (args[i] == "--part" && i + 1 < args.size())
      part = args[++i];
    else if (out.empty() && args[i].rfind("--", 0) != 0)
      out = args[i];
    else {
      std::fprintf(stderr, "sheet: unexpected argument '%s' (try --help)\n",
                   args[i].c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "sheet: no output file given (try --help)\n");
    return 2;
  }
  std::string error;
#ifdef QZ_SHEET_SOURCES_ONLY
  if (assets.empty()) assets = "assets";
#endif
  // From the sources when asked, else what the game itself carries.
  auto entry =
      [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    if (!assets.empty())
      return packbuild::BuildAssetEntry(assets, name, &error);
#ifndef QZ_SHEET_SOURCES_ONLY
    ByteStream stream;
    if (OpenPackEntry(name, &stream)) return std::move(stream.bytes);
#endif
    error = "not in the pack";
    return std::nullopt;
  };
  auto load = [&](const std::string& name) -> std::optional<Image> {
    auto bytes = entry(name);
    if (!bytes) return std::nullopt;
    return DecodeTga(*bytes);
  };
  auto font_bytes = entry("font.spp");
  auto font = font_bytes ? DecodeFont(*font_bytes) : std::nullopt;
  if (!font) {
    std::fprintf(stderr, "sheet: no usable font in %s/font: %s\n",
                 assets.c_str(), error.empty() ? "missing" : error.c_str());
    font = Font{};  // the sheet still shows the pictures, without labels
  }
  // Tiles: 27 to a row at three times their size, one block per scheme.
  constexpr int kCell = 50, kPerRow = 27, kSchemeHeight = 3 * kCell + 20;
  const int n_schemes = sizeof kSchemes / sizeof kSchemes[0];
  const int tiles_height = n_schemes * kSchemeHeight;
  const int width = kPerRow * kCell + 8;
  const int pictures_top = tiles_height + 8;
  const int small_top = pictures_top + 480 + 8;
  const int font_top = small_top + 100;
  Canvas c(width, font_top + 8 * 20 + 8, 0x202028);
  int missing = 0;
  for (int s = 0; s < n_schemes; ++s) {
    const Scheme& sc = kSchemes[s];
    const int top = s * kSchemeHeight + 4;
    Text(c, *font, 4, top,
         "SCHEME " + std::to_string(sc.a) + "," + std::to_string(sc.b) + "," +
             std::to_string(sc.c),
         0xFFFF00);
    for (int t = 1; t <= kTileCount; ++t) {
      auto im = load(std::string(TileName(t)) + ".tga");
      const int x = 4 + ((t - 1) % kPerRow) * kCell,
                y = top + 12 + ((t - 1) / kPerRow) * kCell;
      if (im)
        c.Draw(*im, x, y, 3, &sc);
      else if (s == 0) {
        ++missing;
        std::fprintf(stderr, "sheet: %s: %s\n",
                     std::string(TileName(t)).c_str(),
                     error.empty() ? "no source" : error.c_str());
      }
    }
  }
  // The title at twice its size, the small pictures at three times beside it,
  // each on black and on grey so that transparent black shows.
  int x = 4, y = small_top, row_height = 0;
  for (const char* name : kPictures) {
    auto im = load(std::string(name) + ".tga");
    if (!im) {
      ++missing;
      std::fprintf(stderr, "sheet: %s: %s\n", name,
                   error.empty() ? "no source" : error.c_str());
      continue;
    }
    if (std::strcmp(name, "mainscreen") == 0) {
      c.Draw(MenuScreen(*im, load, *font), 4, pictures_top, 2, nullptr);
      auto backdrop = load("02-exit2.tga");
      auto piece = load("helpframe.tga");
      if (backdrop && piece)
        c.Draw(HelpPage(*backdrop, *piece, *font), 4 + 640 + 8, pictures_top, 2,
               nullptr);
      continue;
    }
    const Scheme* s = nullptr;
    static constexpr Scheme kPage{1, 14, 6}, kBlack{0, 0, 0};
    if (std::strcmp(name, "helpframe") == 0) s = &kPage;
    if (std::strcmp(name, "vxlogo") == 0) s = &kBlack;
    const int w = im->width * 3, h = im->height * 3;
    if (x + w > width) {
      x = 4;
      y += row_height + 8;
      row_height = 0;
    }
    c.Draw(*im, x, y, 3, s);
    row_height = std::max(row_height, h);
    x += w + 8;
  }
  // The font at twice its size, sixteen codes to a row, and a few lines the
  // screens really draw at its own size.
  for (int code = 1; code <= static_cast<int>(font->glyphs.size()); ++code) {
    const int gx = 4 + ((code - 1) % 16) * 40,
              gy = font_top + ((code - 1) / 16) * 20;
    for (int py = 0; py < 8; ++py)
      for (int px = 0; px < 16; ++px) {
        const uint8_t v = font->glyphs[code - 1][py * 16 + px];
        const uint32_t col = v ? v * 17 * 0x010101 : 0x000000;
        for (int k = 0; k < 4; ++k)
          c.Put(gx + px * 2 + k % 2, gy + py * 2 + k / 2, col);
      }
  }
  const char* lines[] = {"PAUSE KEY TO RESUME",     "G A M E   O V E R",
                         "END GAME? (Y/N)",         "@@ @05 12 150 001234",
                         "F1-help F12-cave_editor", "CRSR -move_and_dig",
                         "F5   -browse_intermiss.", "50% 1/2, A-B. X: Y!"};
  int ly = font_top;
  for (const char* line : lines) {
    Text(c, *font, 4 + 16 * 40 + 16, ly, line, 0xFFFFFF);
    ly += 12;
  }
  if (!part.empty()) {
    int from = 0, to = c.height;
    if (part == "tiles")
      to = tiles_height;
    else if (part == "pictures")
      from = pictures_top, to = font_top;
    else if (part == "font")
      from = font_top;
    else {
      std::fprintf(stderr, "sheet: --part is tiles, pictures or font\n");
      return 2;
    }
    c.pixels.erase(c.pixels.begin() + size_t(to) * c.width, c.pixels.end());
    c.pixels.erase(c.pixels.begin(), c.pixels.begin() + size_t(from) * c.width);
    c.height = to - from;
  }
  if (!WritePng(c, out)) {
    std::fprintf(stderr, "sheet: cannot write %s\n", out.c_str());
    return 1;
  }
  if (missing)
    std::fprintf(stderr, "sheet: %d pictures had no usable source\n", missing);
  return 0;
}

const Registrar kSheet(
    {"sheet", "draw every tile, picture and glyph into one PNG",
     "usage: quarvel-tool sheet OUT.png [--assets DIR] [--part "
     "tiles|pictures|font]\n\n"
     "Draws a contact sheet of the game's built-in art, or of the art built\n"
     "from the sources in DIR with --assets:\n"
     "every tile at three times its size under six colour schemes (among\n"
     "them the editor's 1,11,8 and the import's 1,11,9), the title and the\n"
     "menu and editor pictures, the title and a help page as the menu shows\n"
     "them, and the whole font with sample lines.\n"
     "--part draws only one of the three bands.\n",
     RunSheet});

}  // namespace
}  // namespace qz::tool
