// Builds the bytes of one pack entry (a picture, the font or a sound) from
// its readable source in assets/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qz::packbuild {

// `name` as it stands in the pack directory, e.g. "04-rock.tga", "font.spp",
// "crash-11khz.snd". nullopt when assets/ has no source for it (the caller
// then uses a stand-in); a source that exists but is damaged sets `error`.
std::optional<std::vector<uint8_t>> BuildAssetEntry(
    const std::filesystem::path& assets, const std::string& name,
    std::string* error);

// A picture as drawn in text art: 0x00RRGGBB pixels, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Every picture defined by the .art files of one folder, by name (no ".tga").
// A missing folder gives an empty map; a damaged file gives nullopt and
// `error`.
std::optional<std::map<std::string, Picture>> LoadArtFolder(
    const std::filesystem::path& dir, std::string* error);

// The picture as the game's loader reads it: an 18-byte header, then 32-bit
// B, G, R, 0 pixels, top row first.
std::vector<uint8_t> EncodeTga(const Picture& picture);

// "font.spp" from its text art; nullopt without a source or with `error`.
std::optional<std::vector<uint8_t>> BuildFont(const std::filesystem::path& file,
                                              std::string* error);

// The size the game draws a picture at, when it relies on one.
std::optional<std::pair<int, int>> ExpectedPictureSize(const std::string& stem);

}  // namespace qz::packbuild
