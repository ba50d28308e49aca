// Byte streams: the bytes of a pack entry or a file, read from the front.
// The fonts, sounds and pictures are all read through them, whichever floor
// found the bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace qz {

struct ByteStream {
  uint32_t position = 0;
  std::vector<uint8_t> bytes;
  bool failed = false;  // a read past the end was refused
};

// Copies `count` bytes on; a read past the end copies nothing, returns false
// and is remembered in `failed`.
bool StreamRead(ByteStream& stream, void* out, uint32_t count);
bool StreamSkip(ByteStream& stream, uint32_t count);
void FreeStream(ByteStream& stream);

}  // namespace qz
