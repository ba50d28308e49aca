// Tile files of a tileset folder come from whoever made the set. Whatever
// the bytes, the tile loader must not crash, must give a 16x16 picture, and
// that picture must be either the file's pixels as the tile format reads
// them or the built-in picture of the same name, never a mix of the two.
//
// The bytes go through a real file in a folder of their own, so the check
// covers the loader exactly as a tileset is loaded, name lookup included.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "resources/images.hpp"

namespace qz::fuzz {

inline constexpr int kTilePixels = 256;
using TileColours = std::array<uint32_t, kTilePixels>;

// A second, plain reading of the tile format, kept apart from the loader's
// own so that a misreading in either shows: 18-byte header, the image ID,
// the colour map when its type is 1 (entries as its header gives them, only
// 24- and 32-bit entries give colours), then the pixels of depth 8 (needs a
// map), 24 or 32. Nothing for a file the loader must refuse.
inline std::optional<TileColours> ExpectedTileColours(const uint8_t* d,
                                                      size_t n) {
  const auto le16 = [d](size_t at) { return unsigned(d[at] | d[at + 1] << 8); };
  if (n < 18 || le16(12) != 16 || le16(14) != 16 || (d[2] & 8) != 0) return {};
  const auto bgr = [d](size_t at) {
    return uint32_t{d[at + 2]} << 16 | uint32_t{d[at + 1]} << 8 | d[at];
  };
  size_t at = 18 + size_t{d[0]};
  bool have_map = false;
  size_t map_at = 0, entry_bytes = 0;
  const unsigned map_first = le16(3), map_length = le16(5);
  if (d[1] == 1) {
    entry_bytes = (size_t{d[7]} + 7) / 8;
    map_at = at;
    at += map_length * entry_bytes;
    have_map = entry_bytes == 3 || entry_bytes == 4;
  }
  const size_t depth = d[16];
  const size_t pixel_bytes = depth / 8;
  if ((depth != 8 && depth != 24 && depth != 32) || (depth == 8 && !have_map))
    return {};
  if (at > n || n - at < kTilePixels * pixel_bytes) return {};
  TileColours colours{};
  for (int i = 0; i < kTilePixels; ++i) {
    const size_t p = at + i * pixel_bytes;
    if (depth == 8) {
      const unsigned entry = d[p];
      colours[i] = entry >= map_first && entry - map_first < map_length
                       ? bgr(map_at + (entry - map_first) * entry_bytes)
                       : 0;
    } else {
      colours[i] = bgr(p);
      if (depth == 32) colours[i] |= uint32_t{d[p + 3]} << 24;
    }
  }
  return colours;
}

// A folder of its own for the tile file, kept for the whole run.
struct TileFolder {
  std::filesystem::path root;
  TileFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qz-fuzz-tile-XXXXXX")
            .string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      root = pattern;
      std::filesystem::create_directory(root / "Set");
    }
  }
  ~TileFolder() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};

// Plain colours, the editor's scheme, and one whose indices are past the
// palette; which one is fixed by the input so a failure replays.
inline constexpr ColourScheme kTileSchemes[] = {kNoScheme, 0x010B08, 0xFF11F0};

inline const char* CheckTileFile(const uint8_t* data, size_t size) {
  static const TileFolder folder;
  if (folder.root.empty()) return "no temporary folder for the tile";
  const ColourScheme scheme = kTileSchemes[size % 3];
  {
    // The name on disk differs in case from the one asked for, as sets
    // made elsewhere often do.
    std::ofstream out(folder.root / "Set" / "04-Rock.TGA",
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data),
              static_cast<std::streamsize>(size));
    if (!out) return "the tile file could not be written";
  }
  const std::string before = ProgramDirectory();
  SetProgramDirectory(folder.root.string() + "/");
  MemoryImage* image = LoadFolderTile("Set", "04-rock.tga", scheme);
  SetProgramDirectory(before);

  // The built-in picture is the same every time; unpacking it once per
  // scheme keeps the runs fast.
  static const std::array<std::vector<uint8_t>, 3> kBuiltIn = [] {
    std::array<std::vector<uint8_t>, 3> pictures;
    for (size_t s = 0; s < pictures.size(); ++s) {
      MemoryImage* rock = LoadPackImage("04-rock.tga", kTileSchemes[s]);
      if (rock != nullptr && rock->width == 16 && rock->height == 16)
        pictures[s].assign(rock->Pixels(), rock->Pixels() + kTilePixels * 2);
      if (rock != nullptr) FreeImage(rock);
    }
    return pictures;
  }();
  const std::vector<uint8_t>& built_in = kBuiltIn[size % 3];
  if (built_in.empty()) return "the pack has no 16x16 rock";

  const auto colours = ExpectedTileColours(data, size);
  std::vector<uint8_t> expected = built_in;
  if (colours) {
    for (int i = 0; i < kTilePixels; ++i) {
      const uint16_t v = Rgb565(SchemeColour((*colours)[i], scheme));
      std::memcpy(expected.data() + i * 2, &v, 2);
    }
  }
  const auto shows = [image](const std::vector<uint8_t>& pixels) {
    return std::memcmp(image->Pixels(), pixels.data(), pixels.size()) == 0;
  };
  const char* broken = nullptr;
  if (image == nullptr)
    broken = "no picture at all";
  else if (image->width != 16 || image->height != 16)
    broken = "the picture is not 16x16";
  else if (!shows(expected))
    broken = !colours          ? "a refused file did not give the built-in tile"
             : shows(built_in) ? "a usable tile file was refused"
                               : "the tile's colours were misread";
  if (image != nullptr) FreeImage(image);
  return broken;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckTileFile)
