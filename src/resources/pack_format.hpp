// The layout of the resource pack: a fixed directory of 130 entries, then a
// blob of packed chunks. Both the builder and the game's reader use this, so
// it knows nothing about where a pack lives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

inline constexpr int kPackEntryCount = 130;
inline constexpr size_t kPackEntryBytes = 76;
inline constexpr size_t kPackNameMax = 67;
inline constexpr size_t kPackDirectoryBytes = kPackEntryCount * kPackEntryBytes;
// Every chunk but an entry's last unpacks to this; no chunk's packed stream
// is longer either, so a reader needs only one chunk-sized buffer.
inline constexpr size_t kPackChunkBytes = 32768;

// The entries' names in directory order. The game finds entries by name,
// but the order is part of the format, so the builder keeps it exactly.
extern const std::array<std::string_view, kPackEntryCount> kPackDirectoryOrder;

// A name as the directory stores it: upper case (a..z only), trailing blanks
// dropped.
std::string PackLookupName(std::string_view name);

struct PackSource {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Lays out directory and blob for `entries` in the order given. False, with
// a reason in `error`, when a name is empty, too long or repeated, or a chunk
// would pack to more than a chunk's length.
bool BuildPackImage(const std::vector<PackSource>& entries,
                    std::vector<uint8_t>* image, std::string* error);

// A pack held somewhere in memory; `size` counts directory and blob.
struct PackView {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Entries are numbered 1..count. Lookups go through PackLookupName; 0 when
// no entry has the name.
int PackViewCount(PackView pack);
int FindPackEntry(PackView pack, std::string_view name);
std::string PackViewEntryName(PackView pack, int index);
uint32_t PackViewEntrySize(PackView pack, int index);
// Unpacks an entry chunk by chunk. False, with `out` untouched, when the
// chunks run outside the blob, are longer than a chunk, or do not add up to
// the entry's size.
bool UnpackPackEntry(PackView pack, int index, std::vector<uint8_t>* out);

}  // namespace qz
