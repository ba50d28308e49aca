// The resource pack built into the program, and byte streams read from it
// or from whole files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/streams.hpp"
#include "resources/pack_format.hpp"

namespace qz {

// Number of entries, and the name / unpacked size of entry i (1-based).
int PackEntryCount();
std::string PackEntryName(int index);
// Size of the entry of that name (any case, but exactly the name); 0 when none.
int64_t PackEntrySize(std::string_view name);
// Opens and unpacks an entry; false when the name is not in the pack.
bool OpenPackEntry(std::string_view name, ByteStream* stream);
// Starts unpacking the entries of these names on a thread of their own, so
// that their unpacking runs beside other start-up work; OpenPackEntry then
// hands each one over on its first opening, waiting for it if it is not
// ready yet. Names not in the pack are passed over.
void PrefetchPackEntries(const std::vector<std::string>& names);
// Stops the unpacking ahead, waits for its thread and lets go of whatever
// was unpacked but never opened. OpenPackEntry unpacks every entry itself
// again.
void EndPackPrefetch();
// Reads a whole disk file, a regular one of at most `max_bytes`; false when
// it cannot be read or is longer (then nothing of it is read).
bool ReadFileStream(const std::string& path, ByteStream* stream,
                    size_t max_bytes);

// The pack the program carries.
PackView BuiltInPack();

}  // namespace qz
