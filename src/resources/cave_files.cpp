#include "resources/cave_files.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "base/le_bytes.hpp"
#include "base/lzhuf.hpp"
#include "platform/files.hpp"
#include "resources/pack.hpp"

namespace qz {
namespace {

// Reads only as much as the file's own fields ask for (signature, L, then L
// bytes), and only from a regular file no longer than `content` bytes can
// ever need, so a foreign, oversized or endless file costs nothing. The
// decoder then judges what was read. False when the file cannot be opened
// or read, or is too long to be one of ours.
bool ReadCaveFileBytes(const std::string& path, const char* signature,
                       size_t content, std::vector<uint8_t>* bytes) {
  uint64_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return false;
  const uint64_t longest = kCaveFileHeaderBytes + MaxPackedStreamBytes(content);
  bool ok = size <= longest;
  uint8_t head[kCaveFileHeaderBytes];
  const size_t got = ok ? std::min<uint64_t>(size, sizeof head) : 0;
  ok = ok && ReadExactly(fd, head, got);
  if (ok) {
    bytes->assign(head, head + got);
    // A file of another kind is judged by its head alone.
    if (got == kCaveFileHeaderBytes &&
        std::memcmp(head, signature, kSignatureBytes) == 0) {
      const uint32_t length = GetLe32(head + kSignatureBytes);
      // Shorter than L says: the decoder reports it from the head.
      if (length <= size - kCaveFileHeaderBytes) {
        try {
          bytes->resize(kCaveFileHeaderBytes + size_t{length});
          ok = ReadExactly(fd, bytes->data() + kCaveFileHeaderBytes, length);
        } catch (const std::bad_alloc&) {
          ok = false;
        }
      }
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::string LoadEpisodeFile(const std::string& path, Episode* episode) {
  std::vector<uint8_t> bytes;
  if (!ReadCaveFileBytes(path, kEpisodeSignature, Episode::kBytes, &bytes))
    return kFailed;
  return DecodeEpisodeFile(bytes.data(), bytes.size(), episode);
}

std::string LoadCaveFile(const std::string& path, CaveRecord* record) {
  std::vector<uint8_t> bytes;
  if (!ReadCaveFileBytes(path, kCaveSignature, CaveRecord::kBytes, &bytes))
    return kFailed;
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
  // A file opened from elsewhere is listed under its own path.
  if (name.find('/') != std::string::npos)
    return LoadEpisodeFile(name, &episode);
  return LoadEpisodeFile(ResolveReadableNoCase(name), &episode);
}

bool SaveEpisodeFile(const std::string& path, const Episode& episode) {
  return WriteFileAtomic(path, EncodeEpisodeFile(episode));
}

bool SaveCaveFile(const std::string& path, const CaveRecord& record) {
  return WriteFileAtomic(path, EncodeCaveFile(record));
}

}  // namespace qz
