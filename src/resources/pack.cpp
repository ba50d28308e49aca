#include "resources/pack.hpp"

#include <algorithm>

#include "platform/files.hpp"

namespace qz {

// Generated at build time from assets/ (see cmake/pack.cmake).
extern const uint8_t kResourcePackData[];
extern const size_t kResourcePackSize;

PackView BuiltInPack() { return {kResourcePackData, kResourcePackSize}; }

int PackEntryCount() { return PackViewCount(BuiltInPack()); }

std::string PackEntryName(int index) {
  return PackViewEntryName(BuiltInPack(), index);
}

int64_t PackEntrySize(std::string_view name) {
  const int index = FindPackEntry(BuiltInPack(), name);
  if (index == 0) return 0;
  return int64_t{PackViewEntrySize(BuiltInPack(), index)};
}

bool OpenPackEntry(std::string_view name, ByteStream* stream) {
  const int index = FindPackEntry(BuiltInPack(), name);
  std::vector<uint8_t> bytes;
  if (index == 0 || !UnpackPackEntry(BuiltInPack(), index, &bytes))
    return false;
  *stream = ByteStream{0, std::move(bytes), false};
  return true;
}

bool ReadFileStream(const std::string& path, ByteStream* stream,
                    size_t max_bytes) {
  // A stream's position is 32-bit, so a larger file cannot be read whole.
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(path, std::min<size_t>(max_bytes, UINT32_MAX), &bytes))
    return false;
  *stream = ByteStream{0, std::move(bytes), false};
  return true;
}

}  // namespace qz
