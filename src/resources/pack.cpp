#include "resources/pack.hpp"

#include <cstdio>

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

bool ReadFileStream(const std::string& path, ByteStream* stream) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  // A stream's position is 32-bit, so a larger file cannot be read whole.
  if (!ok || bytes.size() > UINT32_MAX) return false;
  *stream = ByteStream{0, std::move(bytes), false};
  return true;
}

}  // namespace qz
