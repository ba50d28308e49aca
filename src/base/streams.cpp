/*
 * Moves one position forward over a byte vector; a refused request leaves it in place, and
 * `failed` stays set until FreeStream.
 */
#include "base/streams.hpp"

#include <cstring>

namespace qz {

bool StreamRead(ByteStream& stream, void* out, uint32_t count) {
  // Comparing with what remains avoids the 32-bit wrap that adding `count` to the position could
  // cause.
  if (count > stream.bytes.size() - stream.position) {
    stream.failed = true;
    return false;
  }
  if (count > 0) std::memcpy(out, stream.bytes.data() + stream.position, count);
  stream.position += count;
  return true;
}

bool StreamSkip(ByteStream& stream, uint32_t count) {
  if (count > stream.bytes.size() - stream.position) {
    stream.failed = true;
    return false;
  }
  stream.position += count;
  return true;
}

void FreeStream(ByteStream& stream) { stream = ByteStream{}; }

}  // namespace qz
