// The recording part of `quarvel-tool info`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz::tool {

// True when `bytes` are (or claim to be) a recording.
bool LooksLikeRecording(const std::string& path,
                        const std::vector<uint8_t>& bytes);
// Reads the recording at `path` and prints what it holds as one JSON
// object; the exit status.
int RecordingInfo(const std::string& path);

}  // namespace qz::tool
