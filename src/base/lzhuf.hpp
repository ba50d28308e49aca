// The codec of every packed byte sequence: LZSS over a 4096-byte ring with
// an adaptive Huffman code, streams prefixed by their unpacked size.
//
// A PackedStream is a little-endian u32 S (the unpacked size) followed by the
// code bits, most significant bit first, the last byte padded with zeros.
// The parameters are fixed for good: files written years ago must still
// unpack, and packing the same bytes must give the same stream, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qz {

// No PackedStream of `size` bytes needs more than this: every code the model
// can give is at most 32 bits long and yields at least one byte. Loaders
// judge a file longer than its content can need by it.
constexpr size_t MaxPackedStreamBytes(size_t size) { return 4 + 4 * size + 8; }

// Packs `size` bytes into a PackedStream (u32 size, then the code stream).
// Returns an empty vector only when `size` does not fit the u32 header.
std::vector<uint8_t> PackBytes(const uint8_t* data, size_t size);
// Unpacks a PackedStream of `size` bytes into at most `capacity` bytes of
// `out`; returns the number of bytes written. A stream announcing more than
// `capacity` bytes is not decoded (returns 0 and writes nothing); so is one
// shorter than its 4-byte header. Code bits missing at the end read as zeros.
int32_t UnpackBytes(const uint8_t* stream, size_t size, uint8_t* out,
                    size_t capacity);
// The unpacked size a PackedStream announces (0 when it is too short).
uint32_t PackedSize(const uint8_t* stream, size_t size);

// The game's own calling order: SetPackBuffers, then one PackMemory or
// UnpackMemory. The selection is kept per thread; the codec's working state
// lives only for the length of one call, so no stream depends on another.
//
// `destination_capacity` is what the destination can take: unpacking refuses
// a stream that announces more, and packing refuses to write a stream that
// would not fit, rather than running past the caller's block.
void SetPackBuffers(const void* source, void* destination,
                    size_t destination_capacity);
// Packs the first `length` source bytes; returns the bytes written (header
// included, so at least 4), or 0 when `length` is negative or the stream
// does not fit the destination (which is then left untouched).
int32_t PackMemory(int32_t length);
// Unpacks at most `packed_length` source bytes; returns the bytes written,
// as UnpackBytes does.
int32_t UnpackMemory(int32_t packed_length);

}  // namespace qz
