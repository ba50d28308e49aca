#include "editor/file_manager.hpp"

#include "base/tiles.hpp"
#include "editor/editor.hpp"
#include "editor/prover.hpp"
#include "platform/files.hpp"
#include "platform/window.hpp"
#include "resources/cave_files.hpp"
#include "resources/listings.hpp"
#include "resources/text_map.hpp"

namespace qz {

FileManager file_manager;

namespace {

constexpr size_t kMessageLength = 15;

const FileList& ListOfMode() {
  switch (file_manager.mode) {
    case fm_mode::kLoadCave:
      return listings.cave_files;
    case fm_mode::kLoadEpisode:
      return listings.episodes;
    default:
      return listings.maps;
  }
}

void SetMessage(const std::string& text) {
  file_manager.message = text.substr(0, kMessageLength);
}

// The menu plays the episode chosen there by its place in the list; a
// list rebuilt with new files keeps that choice on the same file.
void RebuildEpisodeLists() {
  // Copied out before the rebuild, since afterwards the old number may stand for another file.
  std::string chosen;
  if (listings.selected_episode >= 1 &&
      listings.selected_episode <= listings.episodes.count())
    chosen = listings.episodes[listings.selected_episode].file_name;
  BuildEpisodeLists();
  // Stays at the first entry when the chosen file is gone from the new list.
  listings.selected_episode = 1;
  for (int i = 1; i <= listings.episodes.count(); ++i)
    if (listings.episodes[i].file_name == chosen) listings.selected_episode = i;
}

void Choose(int32_t mode) {
  file_manager.mode = mode;
  file_manager.message.clear();
  file_manager.asking = false;
  if (mode == fm_mode::kSaveCave || mode == fm_mode::kSaveEpisode) {
    file_manager.name.clear();
  } else {
    file_manager.cursor = file_manager.top = 1;
  }
}

// An existing file of the same name in another case is written over
// rather than joined by a second one the lists could not tell apart.
std::string SavePath(const std::string& extension) {
  return ResolveFileNoCase(ProgramDirectory(), file_manager.name + extension);
}

std::string Extension() {
  return file_manager.mode == fm_mode::kSaveCave ? ".LEV" : ".EPI";
}

// `replace`: the player has said yes to writing over a file of that name.
void Save(bool replace) {
  // Blanks at either end would give "TEST-1 .LEV", or "  .LEV", a row
  // that looks empty; they go. Without a name the file would be ".LEV" or
  // ".EPI", hidden from every list here and never loadable: nothing is
  // saved, and the menu says why.
  std::string& name = file_manager.name;
  const size_t first = name.find_first_not_of(' ');
  name = first == std::string::npos
             ? std::string()
             : name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.empty()) {
    SetMessage(kNoNameMessage);
    file_manager.mode = fm_mode::kMenu;
    return;
  }
  // Another cave or episode under that name (in any case) would be lost.
  if (!replace &&
      !FindFileNoCase(ProgramDirectory(), name + Extension()).empty()) {
    file_manager.asking = true;
    return;
  }
  file_manager.asking = false;
  StoreWorkingCave(editor.edited_cave);
  bool saved;
  if (file_manager.mode == fm_mode::kSaveCave) {
    saved = SaveCaveFile(SavePath(".LEV"), episode.Cave(editor.edited_cave));
  } else {
    saved = SaveEpisodeFile(SavePath(".EPI"), episode);
  }
  // The routes proven for the caves saved go with them into Recordings.
  if (saved) KeepProvenRoutes();
  SetMessage(saved ? kSavedMessage : kFailed);
  RebuildEpisodeLists();
  file_manager.mode = fm_mode::kMenu;
}

// An empty status means success; any other text becomes the menu's message and leaves the page
// open and the working cave alone.
void Loaded(const std::string& status) {
  SetMessage(status);
  if (!status.empty()) return;
  LoadWorkingCave(editor.edited_cave);
  file_manager.closed = true;
}

void LoadEntry() {
  const FileList& list = ListOfMode();
  const int32_t c = file_manager.cursor;
  // On an empty list the cursor is still 1, above the count of 0, so Enter loads nothing.
  if (c < 1 || c > list.count()) return;
  const ListEntry& entry = list[c];
  switch (file_manager.mode) {
    case fm_mode::kLoadCave:
      Loaded(LoadCaveFile(ProgramDirectory() + entry.file_name,
                          &episode.Cave(editor.edited_cave)));
      break;
    case fm_mode::kLoadEpisode:
      Loaded(LoadEpisode(entry.file_name));
      break;
    default:
      Loaded(ImportTextMap(entry.file_name, &episode.Cave(editor.edited_cave)));
      break;
  }
}

void MenuKey(int32_t key) {
  switch (key) {
    case vk::kEscape:
      file_manager.closed = true;
      break;
    case vk::kF1:
      Choose(fm_mode::kSaveCave);
      break;
    case vk::kF1 + 1:
      Choose(fm_mode::kLoadCave);
      break;
    case vk::kF1 + 2:
      Choose(fm_mode::kSaveEpisode);
      break;
    case vk::kF1 + 3:
      Choose(fm_mode::kLoadEpisode);
      break;
    case vk::kF1 + 4:
      Choose(fm_mode::kImportMap);
      break;
    default:
      break;
  }
}

// Y writes over the file; N (or Esc) goes back to the name, to change it.
void AnswerKey(int32_t key) {
  if (key == 'Y') Save(true);
  if (key == 'N' || key == vk::kEscape) file_manager.asking = false;
}

void NameKey(int32_t key) {
  if (file_manager.asking) {
    AnswerKey(key);
    return;
  }
  std::string& name = file_manager.name;
  char c = 0;
  if (key == vk::kSpace || (key >= '0' && key <= '9') ||
      (key >= 'A' && key <= 'Z'))
    c = static_cast<char>(key);
  if (key == kCharEntry + '-') c = '-';
  if (c != 0) {
    if (name.size() < kMaxTypedName) name += c;
  } else if (key == vk::kEscape) {
    file_manager.mode = fm_mode::kMenu;
  } else if (key == vk::kBack) {
    if (!name.empty()) name.pop_back();
  } else if (key == vk::kReturn) {
    Save(false);
  }
}

void ListKey(int32_t key) {
  FileManager& fm = file_manager;
  switch (key) {
    case vk::kEscape:
      fm.mode = fm_mode::kMenu;
      break;
    case vk::kUp:
      if (fm.cursor > 1) fm.cursor -= 1;
      if (fm.cursor < fm.top) fm.top -= 1;
      break;
    case vk::kDown:
      if (fm.cursor < ListOfMode().count()) fm.cursor += 1;
      // With top at 1 the rows show entries 1 to 13; the cursor reaching 14 moves top to 2. One
      // step is enough because the cursor moves by one per key.
      if (fm.cursor >= fm.top + kFileRows) fm.top += 1;
      break;
    case vk::kReturn:
      LoadEntry();
      // Only the menu draws the message, so a failed load must go back there to be explained.
      if (!fm.closed) fm.mode = fm_mode::kMenu;
      break;
    default:
      break;
  }
}

}  // namespace

void HandleFileManagerKey(int32_t key) {
  switch (file_manager.mode) {
    case fm_mode::kMenu:
      MenuKey(key);
      break;
    case fm_mode::kSaveCave:
    case fm_mode::kSaveEpisode:
      NameKey(key);
      break;
    default:
      ListKey(key);
      break;
  }
}

void RunFileManager() {
  file_manager.piece = LoadFramePiece(editor.scheme);
  file_manager.mode = fm_mode::kMenu;
  file_manager.closed = false;
  file_manager.asking = false;
  RebuildEpisodeLists();
  BuildMapList();
  file_manager.message.clear();
  while (!file_manager.closed) {
    PumpMessages();
    DrawFileManager();
    if (KeyAvailable()) HandleFileManagerKey(ReadKey());
  }
  FreeImage(file_manager.piece);
}

}  // namespace qz
