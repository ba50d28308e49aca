// Recordings come from other players and from damaged disks: no crash, a
// refused one leaves what it was read into as it was, and one that loads
// writes back to the same bytes it gives when read again.

#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "resources/recordings.hpp"

namespace qz::fuzz {

inline const char* CheckRecording(const uint8_t* data, size_t size) {
  Recording before;
  before.score = 12345;
  Recording r = before;
  const std::string status = DecodeRecording(data, size, &r);
  if (!status.empty()) {
    if (!(r == before)) return "a refused recording changed its destination";
    return nullptr;
  }
  const std::vector<uint8_t> again = EncodeRecording(r);
  Recording back;
  if (!DecodeRecording(again.data(), again.size(), &back).empty())
    return "a recording written back does not load";
  if (!(back == r)) return "a recording written back reads differently";
  return nullptr;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckRecording)
