#include "resources/file_kind.hpp"

#include "base/text.hpp"

namespace qz {

OpenKind OpenKindOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return OpenKind::kOther;
  const std::string ext = UpperText(path.substr(dot));
  if (ext == ".EPI") return OpenKind::kEpisode;
  if (ext == ".REC") return OpenKind::kRecording;
  if (ext == ".LEV") return OpenKind::kCave;
  if (ext == ".MAP") return OpenKind::kMap;
  return OpenKind::kOther;
}

}  // namespace qz
