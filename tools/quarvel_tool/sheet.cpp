// quarvel-tool sheet: one PNG with every tile under several colour schemes,
// the menu and editor pictures and the whole font, to judge a set at a glance.
// Pictures are read by the game's own reader, the title and the help page are
// drawn by the game itself, and texts by its own font routine.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "art.hpp"
#include "base/streams.hpp"
#include "base/tiles.hpp"
#include "command.hpp"
#include "file_kinds.hpp"
#include "frame_png.hpp"
#include "frontend/menu.hpp"
#include "platform/display.hpp"
#include "platform/draw.hpp"
#include "platform/files.hpp"
#include "platform/font.hpp"
#include "platform/headless_host.hpp"
#include "platform/window.hpp"
#include "program.hpp"
#include "resources/images.hpp"
#include "resources/pack.hpp"

namespace qz::tool {
namespace {

// Schemes to show every tile under: the editor's and the text import's
// defaults, an all-black one, then a few of ours so that a tile that only
// works in brown shows up at once.
constexpr ColourScheme kSchemes[] = {
    MakeScheme(1, 11, 8), MakeScheme(1, 11, 9), MakeScheme(0, 0, 1),
    MakeScheme(3, 6, 14), MakeScheme(7, 2, 10), MakeScheme(13, 5, 12)};

uint32_t From565(uint16_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

Image FromFrame(const std::vector<uint16_t>& frame, int width, int height) {
  Image im{width, height, {}};
  for (const uint16_t p : frame) im.pixels.push_back(From565(p));
  return im;
}

// A picture as the game holds it, in RGB565 after its scheme; freed here.
std::optional<Image> FromMemoryImage(MemoryImage* image) {
  if (image == nullptr) return std::nullopt;
  Image im{image->width, image->height, {}};
  const auto* px = reinterpret_cast<const uint16_t*>(image->Pixels());
  for (int i = 0; i < image->width * image->height; ++i)
    im.pixels.push_back(From565(px[i]));
  FreeImage(image);
  return im;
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
  // With `black_clear`, black pixels leave the canvas as it was.
  void Draw(const Image& im, int x0, int y0, int scale,
            bool black_clear = false) {
    for (int y = 0; y < im.height * scale; ++y)
      for (int x = 0; x < im.width * scale; ++x) {
        const uint32_t p = im.pixels[(y / scale) * im.width + x / scale];
        if (!(black_clear && p == 0)) Put(x0 + x, y0 + y, p);
      }
  }
};

// Lines of text drawn by the game's own font routine on black, one every
// `step` pixels.
Image TextLines(const std::vector<std::string>& lines, int width, int step,
                int32_t rgb) {
  const int height = std::max(8, static_cast<int>(lines.size()) * step);
  std::vector<uint16_t> buffer(size_t(width) * height, 0);
  SetDrawTarget(width, height, 16, buffer.data());
  for (size_t i = 0; i < lines.size(); ++i)
    DrawBigText(0, static_cast<int32_t>(i) * step, lines[i], rgb);
  RestoreDrawTarget();
  return FromFrame(buffer, width, height);
}

// The title and the help page as the game draws them: the whole program on
// the headless host, F1 once the title is up, Esc back and Esc to leave.
struct MenuShots {
  std::optional<Image> title, help;
};
MenuShots ShootMenu() {
  MenuShots shots;
  std::string dir =
      (std::filesystem::temp_directory_path() / "qz-sheet-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return shots;
  SetProgramDirectory(dir + "/");
  std::vector<uint16_t> title, help;
  {
    HeadlessHost host;
    host.SetStartTimeOfDay(12 * 60 * 60 * 1000);
    host.SetRecordSound(false);
    host.SetTimeLimit(60 * 1000);
    host.AddKeyPress(2500, vk::kF1);
    host.AddKeyPress(3200, vk::kEscape, 27);
    host.AddKeyPress(4000, vk::kEscape, 27);
    host.SetOnPump([&] {
      if (host.Ticks() >= 1500 && title.empty()) title = host.last_frame();
      if (host.Ticks() >= 2900 && help.empty()) help = host.last_frame();
    });
    RunProgram(host);
    InstallHost(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (title.size() == size_t(kScreenWidth) * kScreenHeight)
    shots.title = FromFrame(title, kScreenWidth, kScreenHeight);
  if (help.size() == size_t(kScreenWidth) * kScreenHeight)
    shots.help = FromFrame(help, kScreenWidth, kScreenHeight);
  return shots;
}

bool WritePng(const Canvas& c, const std::string& path, std::string* error) {
  std::vector<uint8_t> rgb(size_t(c.width) * c.height * 3);
  for (size_t i = 0; i < c.pixels.size() && i * 3 < rgb.size(); ++i) {
    const uint32_t p = c.pixels[i];
    rgb[i * 3] = static_cast<uint8_t>(p >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(p);
  }
  return WriteRgbPng(path, c.width, c.height, rgb, error);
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
                   Shown(args[i]).c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "sheet: no output file given (try --help)\n");
    return 2;
  }
  std::string error;
  // From the sources when asked, else what the game itself carries.
  auto entry =
      [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    if (!assets.empty())
      return packbuild::BuildAssetEntry(assets, name, &error);
    ByteStream stream;
    if (OpenPackEntry(name, &stream)) return std::move(stream.bytes);
    error = "not in the pack";
    return std::nullopt;
  };
  auto load = [&](const std::string& name,
                  ColourScheme scheme) -> std::optional<Image> {
    auto bytes = entry(name);
    if (!bytes) return std::nullopt;
    ByteStream stream;
    stream.bytes = std::move(*bytes);
    return FromMemoryImage(DecodePackImage(stream, scheme));
  };

  // The program draws with the pack's own font and pictures and frees them
  // when it ends; the font of the sheet is loaded afterwards.
  const MenuShots shots = ShootMenu();
  bool have_font = false;
  if (auto font_bytes = entry("font.spp")) {
    ByteStream stream;
    stream.bytes = std::move(*font_bytes);
    have_font = LoadFont(stream);
  }
  if (!have_font)  // the sheet still shows the pictures, without labels
    std::fprintf(stderr, "sheet: no usable font in %s: %s\n",
                 assets.empty() ? "the pack" : Shown(assets).c_str(),
                 error.empty() ? "damaged" : Shown(error).c_str());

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
    const ColourScheme scheme = kSchemes[s];
    const int top = s * kSchemeHeight + 4;
    const std::string label = "SCHEME " + std::to_string(scheme >> 16 & 0xFF) +
                              "," + std::to_string(scheme >> 8 & 0xFF) + "," +
                              std::to_string(scheme & 0xFF);
    c.Draw(TextLines({label}, 400, 8, 0xFFFF00), 4, top, 1, true);
    for (int t = 1; t <= kTileCount; ++t) {
      auto im = load(std::string(TileName(t)) + ".tga", scheme);
      const int x = 4 + ((t - 1) % kPerRow) * kCell,
                y = top + 12 + ((t - 1) / kPerRow) * kCell;
      if (im) {
        c.Draw(*im, x, y, 3);
      } else if (s == 0) {
        ++missing;
        std::fprintf(stderr, "sheet: %s: %s\n",
                     std::string(TileName(t)).c_str(),
                     error.empty() ? "no source" : Shown(error).c_str());
      }
    }
  }
  // The title and a help page at twice their size as the game shows them,
  // the pictures at three times beside them.
  if (shots.title) c.Draw(*shots.title, 4, pictures_top, 2);
  if (shots.help) c.Draw(*shots.help, 4 + 640 + 8, pictures_top, 2);
  if (!shots.title || !shots.help)
    std::fprintf(stderr, "sheet: the game did not show its title and help\n");
  int x = 4, y = small_top, row_height = 0;
  for (const char* name : kPictures) {
    ColourScheme scheme = kNoScheme;
    if (std::strcmp(name, "helpframe") == 0) scheme = kPageScheme;
    if (std::strcmp(name, "vxlogo") == 0) scheme = kLogoScheme;
    auto im = load(std::string(name) + ".tga", scheme);
    if (!im) {
      ++missing;
      std::fprintf(stderr, "sheet: %s: %s\n", name,
                   error.empty() ? "no source" : Shown(error).c_str());
      continue;
    }
    if (std::strcmp(name, "mainscreen") == 0) continue;  // shown above
    const int w = im->width * 3, h = im->height * 3;
    if (x + w > width) {
      x = 4;
      y += row_height + 8;
      row_height = 0;
    }
    c.Draw(*im, x, y, 3);
    row_height = std::max(row_height, h);
    x += w + 8;
  }
  // The font at twice its size, sixteen codes to a row, and a few lines the
  // screens really draw at its own size.
  for (int code = 1; code <= kGlyphSlots; ++code) {
    const MaskImage* glyph = Glyph(static_cast<uint8_t>(code));
    if (glyph == nullptr) continue;
    const int gx = 4 + ((code - 1) % 16) * 40,
              gy = font_top + ((code - 1) / 16) * 20;
    for (int py = 0; py < glyph->height; ++py)
      for (int px = 0; px < glyph->width; ++px) {
        const uint8_t v = glyph->Pixels()[py * glyph->width + px];
        const uint32_t col = v ? 0xFFFFFF : 0x000000;
        for (int k = 0; k < 4; ++k)
          c.Put(gx + px * 2 + k % 2, gy + py * 2 + k / 2, col);
      }
  }
  c.Draw(TextLines({"PAUSE KEY TO RESUME", "G A M E   O V E R",
                    "END GAME? (Y/N)", "@@ @05 12 150 001234",
                    "F1-help F12-cave_editor", "CRSR -move_and_dig",
                    "F5   -browse_intermiss.", "50% 1/2, A-B. X: Y!"},
                   400, 12, 0xFFFFFF),
         4 + 16 * 40 + 16, font_top, 1);
  FreeFont();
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
  std::string write_error;
  if (!WritePng(c, out, &write_error)) {
    std::fprintf(stderr, "sheet: cannot write %s\n",
                 Shown(write_error).c_str());
    return 1;
  }
  if (missing)
    std::fprintf(stderr, "sheet: %d %s no usable source\n", missing,
                 missing == 1 ? "picture had" : "pictures had");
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
     "menu and editor pictures, and the whole font with sample lines.\n"
     "Beside them the title and the help page as the game itself draws\n"
     "them (always with its built-in art).\n"
     "--part draws only one of the three bands.\n",
     RunSheet});

}  // namespace
}  // namespace qz::tool
