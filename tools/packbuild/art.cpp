#include "art.hpp"

namespace qz::packbuild {

// The art arrives with its own work; until then every picture is a stand-in.
std::optional<std::vector<uint8_t>> BuildAssetEntry(const std::filesystem::path&,
                                                    const std::string&, std::string*) {
  return std::nullopt;
}

}  // namespace qz::packbuild
