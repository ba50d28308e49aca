// Episode files come from anywhere a player copies them from. Whatever the
// bytes, the loader must not crash, and a refused file must leave the
// episode untouched.

#include <string>

#include "base/cave_format.hpp"
#include "fuzz_target.hpp"

namespace qz::fuzz {

inline const char* CheckEpisodeFile(const uint8_t* data, size_t size) {
  static const Episode kBefore = [] {
    Episode e;
    e.caves.fill(DefaultCaveRecord());
    return e;
  }();
  Episode episode = kBefore;
  const std::string status = DecodeEpisodeFile(data, size, &episode);
  // No checksum guards the stream, so any bytes may load; a refusal must be
  // one of the two statuses and write nothing.
  if (status.empty()) return nullptr;
  if (status != kWrongFormat && status != kFailed) return "an unknown status";
  if (!(episode == kBefore)) return "a refused file changed the episode";
  return nullptr;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckEpisodeFile)
