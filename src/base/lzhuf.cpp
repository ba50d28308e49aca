// LZHUF as published in 1988 (LZSS with binary match trees, an adaptive
// Huffman code for literals and lengths, a fixed prefix code for the upper
// bits of match positions), run from memory to memory.
//
// Every stream the game has ever written must keep unpacking, and packing the
// same bytes must keep giving the same stream, so this follows the published
// program step for step: the match-tree tie rule, the order of insertions and
// the draining at the end of the source all shape the bits (the Huffman model
// is in lzhuf_model.cpp).

#include "base/lzhuf.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include "base/le_bytes.hpp"
#include "base/lzhuf_model.hpp"

namespace qz {
namespace {

using lzhuf::HuffmanModel;
using lzhuf::kLookAhead;
using lzhuf::kNil;
using lzhuf::kPositionCode;
using lzhuf::kRingSize;
using lzhuf::kRoot;
using lzhuf::kThreshold;
using lzhuf::kTreeSize;
using lzhuf::StartHuff;
using lzhuf::Update;

// Codes are gathered MSB first; a wide accumulator lets a code of any length
// the tree can produce go out in one call.
struct BitWriter {
  std::vector<uint8_t>* out;
  uint64_t pending = 0;
  int pending_bits = 0;

  // `code` holds `length` (at most 32) bits, right-aligned.
  void Put(int length, uint32_t code) {
    pending = (pending << length) | code;
    pending_bits += length;
    while (pending_bits >= 8) {
      pending_bits -= 8;
      out->push_back(static_cast<uint8_t>(pending >> pending_bits));
    }
  }
  // The last byte carries the pending bits at its top, zeros below.
  void Flush() {
    if (pending_bits > 0) {
      out->push_back(static_cast<uint8_t>(pending << (8 - pending_bits)));
      pending_bits = 0;
    }
  }
};

// Bits past the end of the packed bytes read as zeros; the source is never
// read beyond `size`.
struct BitReader {
  const uint8_t* data;
  size_t size;
  size_t position = 0;
  uint64_t buffer = 0;  // left-aligned
  int bits = 0;

  void Refill() {
    while (bits <= 56) {
      uint64_t byte = position < size ? data[position++] : 0;
      buffer |= byte << (56 - bits);
      bits += 8;
    }
  }
  int Bit() {
    if (bits == 0) Refill();
    int bit = static_cast<int>(buffer >> 63);
    buffer <<= 1;
    --bits;
    return bit;
  }
  int Byte() {
    if (bits < 8) Refill();
    int byte = static_cast<int>(buffer >> 56);
    buffer <<= 8;
    bits -= 8;
    return byte;
  }
};

// Everything one pack call works on. It is value-initialised, so the ring
// bytes the blanks and the source do not cover (the tail of a short source
// and the mirror before it is first written) start as zeros, as in a
// freshly started packer, on every call; comparisons that
// reach them only ever shape matches that get clipped to the source's end,
// but they decide ties, so they must be the same on every run.
struct Encoder {
  HuffmanModel model;
  std::array<uint8_t, kRingSize + kLookAhead - 1> ring;
  std::array<uint16_t, kRingSize + 1> lson;
  std::array<uint16_t, kRingSize + 257> rson;  // N+1..N+256: the roots
  std::array<uint16_t, kRingSize + 1> dad;
  int match_position;
  int match_length;
  BitWriter writer;
};

void InitTrees(Encoder& e) {
  for (int i = kRingSize + 1; i <= kRingSize + 256; ++i) e.rson[i] = kNil;
  for (int i = 0; i < kRingSize; ++i) e.dad[i] = kNil;
}

// How far two strings of the same first byte agree, up to the look-ahead.
// Runs make the trees deep, and this comparison is where packing spends its
// time, so it goes eight bytes at a time; neither string is read past its
// look-ahead (the mirror keeps that inside the ring array).
int CommonLength(const uint8_t* a, const uint8_t* b) {
  int i = 1;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= kLookAhead; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return i + std::countr_zero(x ^ y) / 8;
    }
  }
  while (i < kLookAhead && a[i] == b[i]) ++i;
  return i;
}

// Inserts the string at `r` into the tree of its first byte and leaves the
// longest earlier match (nearest on a tie) in match_length/match_position.
void InsertNode(Encoder& e, int r) {
  const uint8_t* key = &e.ring[r];
  int p = kRingSize + 1 + key[0];
  int cmp = 1;
  e.rson[r] = e.lson[r] = kNil;
  e.match_length = 0;
  for (;;) {
    if (cmp >= 0) {
      if (e.rson[p] != kNil) {
        p = e.rson[p];
      } else {
        e.rson[p] = r;
        e.dad[r] = p;
        return;
      }
    } else {
      if (e.lson[p] != kNil) {
        p = e.lson[p];
      } else {
        e.lson[p] = r;
        e.dad[r] = p;
        return;
      }
    }
    int i = CommonLength(key, &e.ring[p]);
    cmp = i < kLookAhead ? key[i] - e.ring[p + i] : 0;
    if (i > kThreshold) {
      int position = ((r - p) & (kRingSize - 1)) - 1;
      if (i > e.match_length) {
        e.match_position = position;
        e.match_length = i;
        if (i >= kLookAhead) break;
      } else if (i == e.match_length && position < e.match_position) {
        e.match_position = position;
      }
    }
  }
  // A full-length match: the new string takes the old one's place.
  e.dad[r] = e.dad[p];
  e.lson[r] = e.lson[p];
  e.rson[r] = e.rson[p];
  e.dad[e.lson[p]] = r;
  e.dad[e.rson[p]] = r;
  if (e.rson[e.dad[p]] == p) {
    e.rson[e.dad[p]] = r;
  } else {
    e.lson[e.dad[p]] = r;
  }
  e.dad[p] = kNil;
}

void DeleteNode(Encoder& e, int p) {
  if (e.dad[p] == kNil) return;
  int q;
  if (e.rson[p] == kNil) {
    q = e.lson[p];
  } else if (e.lson[p] == kNil) {
    q = e.rson[p];
  } else {
    q = e.lson[p];
    if (e.rson[q] != kNil) {
      do {
        q = e.rson[q];
      } while (e.rson[q] != kNil);
      e.rson[e.dad[q]] = e.lson[q];
      e.dad[e.lson[q]] = e.dad[q];
      e.lson[q] = e.lson[p];
      e.dad[e.lson[p]] = q;
    }
    e.rson[q] = e.rson[p];
    e.dad[e.rson[p]] = q;
  }
  e.dad[q] = e.dad[p];
  if (e.rson[e.dad[p]] == p) {
    e.rson[e.dad[p]] = q;
  } else {
    e.lson[e.dad[p]] = q;
  }
  e.dad[p] = kNil;
}

// The published encoder kept codes in 16 bits and would drop the first bits
// of a longer one. Even crafted data has not taken a code past 16 bits, but
// the rebuild limit allows a tree a few levels deeper, so the code is gathered
// in 32 bits (a leaf deeper than 24 would need a root frequency far beyond
// 0x8000); for every code of 16 bits or fewer the bits are the same.
void EncodeChar(Encoder& e, int symbol) {
  uint32_t code = 0;
  int length = 0;
  int node = e.model.prnt[symbol + kTreeSize];
  do {
    code |= static_cast<uint32_t>(node & 1) << length;
    ++length;
    node = e.model.prnt[node];
  } while (node != kRoot);
  e.writer.Put(length, code);
  Update(e.model, symbol);
}

void EncodePosition(Encoder& e, int position) {
  int upper = position >> 6;
  int length = kPositionCode.length[upper];
  e.writer.Put(length, kPositionCode.code[upper] >> (8 - length));
  e.writer.Put(6, position & 0x3F);
}

void Encode(Encoder& e, const uint8_t* data, size_t size) {
  StartHuff(e.model);
  InitTrees(e);
  size_t next = 0;
  int s = 0;
  int r = kRingSize - kLookAhead;
  std::memset(e.ring.data(), ' ', r);
  int len = 0;
  while (len < kLookAhead && next < size) e.ring[r + len++] = data[next++];
  for (int i = 1; i <= kLookAhead; ++i) InsertNode(e, r - i);
  InsertNode(e, r);
  do {
    if (e.match_length > len) e.match_length = len;
    if (e.match_length <= kThreshold) {
      e.match_length = 1;
      EncodeChar(e, e.ring[r]);
    } else {
      EncodeChar(e, 255 - kThreshold + e.match_length);
      EncodePosition(e, e.match_position);
    }
    int last_match_length = e.match_length;
    int i = 0;
    for (; i < last_match_length && next < size; ++i) {
      uint8_t c = data[next++];
      DeleteNode(e, s);
      e.ring[s] = c;
      if (s < kLookAhead - 1) e.ring[s + kRingSize] = c;
      s = (s + 1) & (kRingSize - 1);
      r = (r + 1) & (kRingSize - 1);
      InsertNode(e, r);
    }
    while (i++ < last_match_length) {
      DeleteNode(e, s);
      s = (s + 1) & (kRingSize - 1);
      r = (r + 1) & (kRingSize - 1);
      if (--len) InsertNode(e, r);
    }
  } while (len > 0);
  e.writer.Flush();
}

struct Decoder {
  HuffmanModel model;
  std::array<uint8_t, kRingSize> ring;
};

int DecodeChar(HuffmanModel& model, BitReader& in) {
  int c = model.son[kRoot];
  while (c < kTreeSize) {
    c += in.Bit();
    c = model.son[c];
  }
  c -= kTreeSize;
  Update(model, c);
  return c;
}

int DecodePosition(BitReader& in) {
  int i = in.Byte();
  int upper = kPositionCode.upper[i] << 6;
  int extra = kPositionCode.byte_length[i] - 2;
  while (extra-- > 0) i = (i << 1) + in.Bit();
  return upper | (i & 0x3F);
}

// `count` bytes are known to fit `out`; a damaged stream's last match is cut
// at the announced size rather than run past it.
void Decode(Decoder& d, BitReader& in, uint8_t* out, uint32_t count) {
  StartHuff(d.model);
  std::memset(d.ring.data(), ' ', kRingSize - kLookAhead);
  int r = kRingSize - kLookAhead;
  uint32_t produced = 0;
  while (produced < count) {
    int c = DecodeChar(d.model, in);
    if (c < 256) {
      out[produced++] = static_cast<uint8_t>(c);
      d.ring[r] = static_cast<uint8_t>(c);
      r = (r + 1) & (kRingSize - 1);
    } else {
      int from = (r - DecodePosition(in) - 1) & (kRingSize - 1);
      int length = c - 255 + kThreshold;
      for (int k = 0; k < length && produced < count; ++k) {
        uint8_t byte = d.ring[(from + k) & (kRingSize - 1)];
        out[produced++] = byte;
        d.ring[r] = byte;
        r = (r + 1) & (kRingSize - 1);
      }
    }
  }
}

struct PackBufferSelection {
  const uint8_t* source = nullptr;
  uint8_t* destination = nullptr;
  size_t destination_capacity = 0;
};

// Per thread, so a tool or test packing on another thread cannot swap the
// buffers under the game's main thread.
thread_local PackBufferSelection pack_buffers;

}  // namespace

std::vector<uint8_t> PackBytes(const uint8_t* data, size_t size) {
  if (size > std::numeric_limits<uint32_t>::max()) return {};
  std::vector<uint8_t> out;
  out.reserve(4 + size + size / 8 + 16);
  for (int k = 0; k < 4; ++k)
    out.push_back(static_cast<uint8_t>(size >> (8 * k)));
  if (size == 0) return out;
  auto encoder = std::make_unique<Encoder>();
  encoder->writer.out = &out;
  Encode(*encoder, data, size);
  return out;
}

uint32_t PackedSize(const uint8_t* stream, size_t size) {
  return size < 4 ? 0 : GetLe32(stream);
}

int32_t UnpackBytes(const uint8_t* stream, size_t size, uint8_t* out,
                    size_t capacity) {
  uint32_t count = PackedSize(stream, size);
  if (count == 0 || count > capacity ||
      count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    return 0;
  }
  auto decoder = std::make_unique<Decoder>();
  BitReader in{stream + 4, size - 4};
  Decode(*decoder, in, out, count);
  return static_cast<int32_t>(count);
}

void SetPackBuffers(const void* source, void* destination,
                    size_t destination_capacity) {
  pack_buffers.source = static_cast<const uint8_t*>(source);
  pack_buffers.destination = static_cast<uint8_t*>(destination);
  pack_buffers.destination_capacity = destination_capacity;
}

int32_t PackMemory(int32_t length) {
  if (length < 0 || (length > 0 && pack_buffers.source == nullptr)) return 0;
  std::vector<uint8_t> stream = PackBytes(pack_buffers.source, length);
  if (stream.size() > pack_buffers.destination_capacity ||
      stream.size() >
          static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return 0;
  }
  std::memcpy(pack_buffers.destination, stream.data(), stream.size());
  return static_cast<int32_t>(stream.size());
}

int32_t UnpackMemory(int32_t packed_length) {
  if (packed_length < 0 || pack_buffers.source == nullptr) return 0;
  return UnpackBytes(pack_buffers.source, static_cast<size_t>(packed_length),
                     pack_buffers.destination,
                     pack_buffers.destination_capacity);
}

}  // namespace qz
