// The kinds of file the game opens when it is handed one (named when it
// starts, or dropped on its window), told by the name's extension as the
// desktop tells them.
#pragma once

#include <string>

namespace qz {

enum class OpenKind { kEpisode, kRecording, kCave, kMap, kOther };

// ".EPI", ".rec", ".LEV", ".MAP" in any case; anything else kOther.
OpenKind OpenKindOf(const std::string& path);

}  // namespace qz
