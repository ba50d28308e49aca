#include "resources/cave_files.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.hpp"
#include "resources/pack.hpp"

namespace qz {
namespace {

// Reads only as much as the file's own fields ask for (signature, L, then at
// most L bytes), so a foreign or oversized file costs no more than it must.
// The decoder then judges what was read. False when the file cannot be
// opened or a read fails.
bool ReadCaveFileBytes(const std::string& path, const char* signature,
                       std::vector<uint8_t>* bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes->assign(kCaveFileHeaderBytes, 0);
  size_t got = std::fread(bytes->data(), 1, kCaveFileHeaderBytes, file);
  bool ok = !std::ferror(file);
  bytes->resize(got);
  if (ok && got == kCaveFileHeaderBytes &&
      std::memcmp(bytes->data(), signature, kSignatureBytes) == 0) {
    const uint8_t* l = bytes->data() + kSignatureBytes;
    const uint32_t length = uint32_t{l[0]} | uint32_t{l[1]} << 8 |
                            uint32_t{l[2]} << 16 | uint32_t{l[3]} << 24;
    std::vector<uint8_t> chunk(65536);
    size_t wanted = length;
    while (ok && wanted > 0) {
      const size_t n =
          std::fread(chunk.data(), 1, std::min(wanted, chunk.size()), file);
      bytes->insert(bytes->end(), chunk.begin(),
                    chunk.begin() + static_cast<std::ptrdiff_t>(n));
      wanted -= n;
      ok = !std::ferror(file);
      if (n == 0) break;
    }
  }
  std::fclose(file);
  return ok;
}

}  // namespace

std::string LoadEpisodeFile(const std::string& path, Episode* episode) {
  std::vector<uint8_t> bytes;
  if (!ReadCaveFileBytes(path, kEpisodeSignature, &bytes)) return kFailed;
  return DecodeEpisodeFile(bytes.data(), bytes.size(), episode);
}

std::string LoadCaveFile(const std::string& path, CaveRecord* record) {
  std::vector<uint8_t> bytes;
  if (!ReadCaveFileBytes(path, kCaveSignature, &bytes)) return kFailed;
  return DecodeCaveFile(bytes.data(), bytes.size(), record);
}

std::string LoadEpisode(const std::string& name) {
  if (!name.empty() && name[0] == '*') {
    ByteStream stream;
    if (!OpenPackEntry(std::string_view(name).substr(1), &stream))
      return kFailed;
    // Our own episodes are checked like any file: a pack entry that is not
    // an episode must not leave a half-written one behind.
    return DecodeEpisodeFile(stream.bytes.data(), stream.bytes.size(),
                             &episode);
  }
  return LoadEpisodeFile(ResolveFileNoCase(ProgramDirectory(), name), &episode);
}

bool SaveEpisodeFile(const std::string& path, const Episode& episode) {
  return WriteFileAtomic(path, EncodeEpisodeFile(episode));
}

bool SaveCaveFile(const std::string& path, const CaveRecord& record) {
  return WriteFileAtomic(path, EncodeCaveFile(record));
}

}  // namespace qz
