#include "editor/editor_drop.hpp"

#include "editor/editor.hpp"
#include "game/session.hpp"
#include "platform/notice.hpp"
#include "platform/window.hpp"
#include "resources/cave_files.hpp"
#include "resources/file_kind.hpp"
#include "resources/text_map.hpp"

namespace qz {

void TakeDroppedCave() {
  std::string path;
  if (!TakeDroppedFile(&path)) return;
  CaveRecord& cave = episode.Cave(editor.edited_cave);
  const OpenKind kind = OpenKindOf(path);
  // The window's filter lets only these two through to the editor.
  if (kind != OpenKind::kCave && kind != OpenKind::kMap) return;
  const std::string status = kind == OpenKind::kCave
                                 ? LoadCaveFile(path, &cave)
                                 : ImportTextMapFile(path, &cave);
  if (!status.empty()) return ReportFile(path, status);
  LoadWorkingCave(editor.edited_cave);
}

}  // namespace qz
