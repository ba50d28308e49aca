// Cave files, like episode files, arrive from outside: no crash, and a
// refused file leaves the edited cave as it was.

#include <string>

#include "base/cave_format.hpp"
#include "fuzz_target.hpp"

namespace qz::fuzz {

inline const char* CheckCaveFile(const uint8_t* data, size_t size) {
  static const CaveRecord kBefore = DefaultCaveRecord();
  CaveRecord cave = kBefore;
  const std::string status = DecodeCaveFile(data, size, &cave);
  if (status.empty()) return nullptr;
  if (status != kWrongFormat && status != kFailed) return "an unknown status";
  if (!(cave == kBefore)) return "a refused file changed the cave";
  return nullptr;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckCaveFile)
