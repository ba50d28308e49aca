// Outside bytes through the unpacker: episode, cave and high-score files all
// hand their PackedStream to it.

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/lzhuf.hpp"
#include "fuzz_target.hpp"

namespace qz::fuzz {

// The largest block a file's stream unpacks into is an Episode; a little
// above that keeps each run short while covering every real caller.
inline constexpr size_t kUnpackCapacity = 65536;
inline constexpr size_t kRepackSample = 2048;

inline const char* CheckUnpack(const uint8_t* data, size_t size) {
  const uint32_t announced = PackedSize(data, size);
  // Exactly as large as the capacity given, so a write past it is caught.
  std::vector<uint8_t> out(std::min<size_t>(announced, kUnpackCapacity));
  const int32_t produced = UnpackBytes(data, size, out.data(), out.size());
  if (announced == 0 || announced > kUnpackCapacity) {
    return produced == 0 ? nullptr : "a stream it cannot hold was decoded";
  }
  if (produced != static_cast<int32_t>(announced)) {
    return "the result is not the announced size";
  }
  // Whatever came out must pack and unpack back to itself. A prefix is
  // enough to try the packer on odd data and keeps runs fast.
  const size_t sample = std::min<size_t>(out.size(), kRepackSample);
  const std::vector<uint8_t> stream = PackBytes(out.data(), sample);
  std::vector<uint8_t> back(sample);
  if (UnpackBytes(stream.data(), stream.size(), back.data(), back.size()) !=
          static_cast<int32_t>(sample) ||
      !std::equal(back.begin(), back.end(), out.begin())) {
    return "repacking the output does not give it back";
  }
  return nullptr;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckUnpack)
