// The codec of every packed byte sequence: LZSS over a 4096-byte ring with
// an adaptive Huffman code, streams prefixed by their unpacked size.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

namespace qz {

// Packs `size` bytes into a PackedStream (u32 size, then the code stream).
std::vector<uint8_t> PackBytes(const uint8_t* data, size_t size);
// Unpacks a PackedStream of `size` bytes into at most `capacity` bytes of
// `out`; returns the number of bytes written. A stream announcing more than
// `capacity` bytes is not decoded (returns 0 and writes nothing).
int32_t UnpackBytes(const uint8_t* stream, size_t size, uint8_t* out, size_t capacity);
// The unpacked size a PackedStream announces (0 when it is too short).
uint32_t PackedSize(const uint8_t* stream, size_t size);

}  // namespace qz
