// The editor's file manager (F4), the only place the editor reads or
// writes files: caves and episodes saved and loaded, text maps imported,
// all in the program's folder. On screen episode files are "intermissions".
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.hpp"

namespace qz {

namespace fm_mode {
inline constexpr int32_t kMenu = 0;
inline constexpr int32_t kSaveCave = 1;
inline constexpr int32_t kLoadCave = 2;
inline constexpr int32_t kSaveEpisode = 3;
inline constexpr int32_t kLoadEpisode = 4;
inline constexpr int32_t kImportMap = 5;
}  // namespace fm_mode

// Rows a list shows at once, and the longest name a file is saved under.
inline constexpr int kFileRows = 13;
inline constexpr size_t kMaxTypedName = 8;

// The messages of the menu; the loaders' own status texts come too.
inline constexpr char kSavedMessage[] = "     SAVED     ";
inline constexpr char kNoNameMessage[] = "  NO FILE NAME ";
// The question before a save writes over a file, in two lines.
inline constexpr char kFileExists[] = "FILE_EXISTS.";
inline constexpr char kReplaceQuestion[] = "REPLACE?_(Y/N)";

struct FileManager {
  int32_t mode = fm_mode::kMenu;
  std::string name;  // blank, digits, capitals and "-"
  int32_t cursor = 1;
  int32_t top = 1;
  std::string message;  // at most 15 characters
  // A save's name is that of a file already there: Y writes over it, N
  // goes back to the name.
  bool asking = false;
  bool closed = false;
  MemoryImage* piece = nullptr;
};
extern FileManager file_manager;

// Closes on Esc in its menu, or by itself after a load or import.
void RunFileManager();

// One key in the current mode (the loop's handling, for tests too).
void HandleFileManagerKey(int32_t key);

// The frame for the current mode, between BeginFrame and EndFrame.
void DrawFileManager();

}  // namespace qz
