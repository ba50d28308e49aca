// The recordings the game keeps in the folder "Recordings" of the program
// folder: the caves of the last game, and the best completed run of every
// cave played. Losing a recording (a full disk, a folder the game may not
// write) never stops a game.
#pragma once

#include <string>

#include "resources/recordings.hpp"

namespace qz {

inline constexpr char kRecordingsFolder[] = "Recordings";

// The folder, ending with "/".
std::string RecordingsFolder();
// A new game begins: the previous game's recordings go.
void BeginLastGame();
// Keeps `recording` as the next cave of the last game, and as its cave's
// best run when it beats the one kept. False when nothing could be written.
bool KeepRecording(const Recording& recording);
// The best run kept for `cave`, or false.
bool LoadBestRun(const CaveRecord& cave, Recording* out);
// Reads a .rec file; "" on success, else a sentence saying what is wrong.
std::string LoadRecordingFile(const std::string& path, Recording* out);
bool SaveRecordingFile(const std::string& path, const Recording& recording);
// File names inside the folder.
std::string LastGameFileName(int index);
std::string BestRunFileName(const CaveRecord& cave);

}  // namespace qz
