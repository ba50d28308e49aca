// A damaged pack must never cost more memory than its bytes can fill, nor
// give an entry of another size than its directory states, nor a lookup that
// finds a different name.
//
// A whole directory is 9880 bytes, mostly zeros; so the fuzzer works on a
// compact form of it: one byte n (entries written, up to 130), then n
// records of 12 bytes (name length, three name bytes, size, offset, both
// little-endian), then the blob. The rest of the directory stays zero, as
// unused room in a pack would be.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/lzhuf.hpp"
#include "fuzz_target.hpp"
#include "resources/pack_format.hpp"

namespace qz::fuzz {

inline constexpr size_t kCompactRecordBytes = 12;

// The compact input as a real pack image: directory, then blob.
inline std::vector<uint8_t> PackFromCompact(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(kPackDirectoryBytes, 0);
  if (size == 0) return image;
  const size_t wanted = std::min<size_t>(data[0], kPackEntryCount);
  const size_t records = std::min(wanted, (size - 1) / kCompactRecordBytes);
  for (size_t i = 0; i < records; ++i) {
    const uint8_t* in = data + 1 + i * kCompactRecordBytes;
    uint8_t* out = image.data() + i * kPackEntryBytes;
    std::memcpy(out, in, 4);           // length and three name bytes
    std::memcpy(out + 68, in + 4, 8);  // size and offset
  }
  const size_t blob = 1 + records * kCompactRecordBytes;
  image.insert(image.end(), data + blob, data + size);
  return image;
}

inline const char* CheckPackImage(const std::vector<uint8_t>& image) {
  const PackView pack{image.data(), image.size()};
  const size_t blob_size = image.size() - kPackDirectoryBytes;
  if (PackViewCount(pack) != kPackEntryCount)
    return "a pack with a whole directory lost its entries";
  for (int i = 1; i <= kPackEntryCount; ++i) {
    const std::string name = PackViewEntryName(pack, i);
    if (name.size() > kPackNameMax) return "an entry name ran past its field";
    // Lookups go by the upper-case name; a name stored otherwise (only a
    // damaged pack has one) cannot be asked for.
    const int found = FindPackEntry(pack, name);
    if (name == PackLookupName(name) &&
        (found < 1 || found > i || PackViewEntryName(pack, found) != name))
      return "looking an entry up by its own name found something else";
    std::vector<uint8_t> out = {0x5A};
    const uint32_t size = PackViewEntrySize(pack, i);
    // Each chunk needs at least its length and a stream header in the blob
    // and gives at most a chunk's bytes: what the blob can make at most.
    const size_t most = (blob_size / 8 + 1) * kPackChunkBytes;
    if (!UnpackPackEntry(pack, i, &out)) {
      if (out.size() != 1 || out[0] != 0x5A)
        return "a refused entry touched its destination";
      continue;
    }
    if (out.size() != size) return "an entry unpacked to another size";
    if (size > most) return "an entry grew beyond what its blob can hold";
  }
  return nullptr;
}

inline const char* CheckPack(const uint8_t* data, size_t size) {
  return CheckPackImage(PackFromCompact(data, size));
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckPack)
