// The built-in solutions live in a table of their own beside the resource
// pack, so the pack's fixed entries and their order stay as they are.
#include <mutex>

#include "resources/recordings.hpp"

namespace qz {

extern const uint8_t kBuiltInRecordingsData[];
extern const size_t kBuiltInRecordingsSize;

std::vector<std::vector<uint8_t>> BuiltInRecordingFiles() {
  std::vector<std::vector<uint8_t>> files;
  DecodeRecordingTable(kBuiltInRecordingsData, kBuiltInRecordingsSize, &files);
  return files;
}

bool FindBuiltInRecording(const std::string& key, Recording* out) {
  // Decoding all of them takes a moment; once is enough for a run.
  static std::once_flag once;
  static std::vector<Recording> all;
  std::call_once(once, [] {
    for (const auto& file : BuiltInRecordingFiles()) {
      Recording r;
      if (DecodeRecording(file.data(), file.size(), &r).empty())
        all.push_back(std::move(r));
    }
  });
  for (const Recording& r : all) {
    if (CaveKey(r.cave) == key) {
      *out = r;
      return true;
    }
  }
  return false;
}

}  // namespace qz
