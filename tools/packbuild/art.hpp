// Builds the bytes of one pack entry (a picture, the font or a sound) from
// its readable source in assets/.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qz::packbuild {

// `name` as it stands in the pack directory, e.g. "04-rock.tga", "font.spp",
// "crash-11khz.snd". nullopt when assets/ has no source for it (the caller
// then uses a stand-in); a source that exists but is damaged sets `error`.
std::optional<std::vector<uint8_t>> BuildAssetEntry(
    const std::filesystem::path& assets, const std::string& name, std::string* error);

}  // namespace qz::packbuild
