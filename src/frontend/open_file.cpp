#include "frontend/open_file.hpp"

#include <cstdio>
#include <optional>
#include <utility>

#include "base/cave_format.hpp"
#include "base/text.hpp"
#include "editor/editor.hpp"
#include "frontend/menu.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "platform/files.hpp"
#include "platform/notice.hpp"
#include "platform/window.hpp"
#include "resources/cave_files.hpp"
#include "resources/file_kind.hpp"
#include "resources/listings.hpp"
#include "resources/recording_files.hpp"
#include "resources/text_map.hpp"

namespace qz {
namespace {

std::string g_at_start;
std::optional<Recording> g_recording;
std::optional<CaveRecord> g_cave;

// An episode already in the game's folders is chosen where the list has it,
// so it is not listed twice.
bool ChooseListed(const std::string& path) {
  for (int i = 1; i <= listings.episodes.count(); ++i) {
    const ListEntry& e = listings.episodes[i];
    if (e.internal != 0) continue;
    const std::string where = e.file_name.find('/') != std::string::npos
                                  ? e.file_name
                                  : ResolveReadableNoCase(e.file_name);
    if (CanonicalPath(where) == path) {
      listings.selected_episode = i;
      return true;
    }
  }
  return false;
}

void OpenEpisode(const std::string& path) {
  Episode probe;
  const std::string status = LoadEpisodeFile(path, &probe);
  if (!status.empty()) return ReportFile(path, status);
  listings.opened_episode.clear();
  BuildEpisodeLists();
  if (ChooseListed(path)) return;
  listings.opened_episode = path;
  BuildEpisodeLists();
  if (!ChooseListed(path)) ReportFile(path, kFailed);  // the list is full
}

void OpenRecording(const std::string& path) {
  Recording recording;
  const std::string why = LoadRecordingFile(path, &recording);
  if (!why.empty()) {
    std::fprintf(stderr, "quarvel-zint: %s: %s\n",
                 ShownForTerminal(path).c_str(), ShownForTerminal(why).c_str());
    // A file that cannot be read says so as a cave file would.
    ShowNotice(why.rfind("cannot read", 0) == 0 ? kFailed : kWrongFormat);
    return;
  }
  g_recording = std::move(recording);
  menu.request = MenuRequest::kOpenFile;
}

void OpenCave(const std::string& path, OpenKind kind) {
  // A failed import leaves its destination alone; the editor's first cave
  // is what it would otherwise have shown.
  CaveRecord cave = episode.Cave(1);
  const std::string status = kind == OpenKind::kCave
                                 ? LoadCaveFile(path, &cave)
                                 : ImportTextMapFile(path, &cave);
  if (!status.empty()) return ReportFile(path, status);
  g_cave = cave;
  menu.request = MenuRequest::kOpenFile;
}

}  // namespace

void OpenAtStart(const std::string& path) { g_at_start = path; }

bool AcceptDrop(const std::string& path) {
  const OpenKind kind = OpenKindOf(path);
  if (kind == OpenKind::kOther) {
    ShowNotice(kNotOurFile);
    return false;
  }
  const bool cave_file = kind == OpenKind::kCave || kind == OpenKind::kMap;
  if (editor.screen == EditorScreen::kEditing) {
    if (cave_file) return true;
  } else if (editor.screen == EditorScreen::kClosed && session.in_cave == 0 &&
             menu.request == MenuRequest::kNone && !menu.naming) {
    // The high scores and credits the title shows by itself are the title
    // still, as for a key.
    const int32_t screen = menu.screen;
    if (screen == menu_screen::kMain || screen == menu_screen::kHeroes ||
        screen == menu_screen::kCredits)
      return true;
  }
  ShowNotice(cave_file ? kTitleOrEditor : kTitleOnly);
  return false;
}

void OpenWaitingFile() {
  std::string path;
  if (!g_at_start.empty()) {
    path = std::move(g_at_start);
    g_at_start.clear();
  } else if (!TakeDroppedFile(&path)) {
    return;
  }
  path = CanonicalPath(path);
  menu.screen = menu_screen::kMain;
  menu.idle_count = 0;
  switch (OpenKindOf(path)) {
    case OpenKind::kEpisode:
      OpenEpisode(path);
      break;
    case OpenKind::kRecording:
      OpenRecording(path);
      break;
    case OpenKind::kCave:
    case OpenKind::kMap:
      OpenCave(path, OpenKindOf(path));
      break;
    case OpenKind::kOther:
      ReportFile(path, kNotOurFile);
      break;
  }
}

void RunOpenedFile() {
  if (g_recording) {
    const Recording recording = std::move(*g_recording);
    g_recording.reset();
    PlayRecording(recording, true);
  }
  if (g_cave) {
    episode.Cave(1) = *g_cave;
    g_cave.reset();
    RunCaveEditor();
  }
}

}  // namespace qz
