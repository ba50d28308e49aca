// What the file commands share: reading a whole input, naming the game's
// file kinds, and writing results safely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz::tool {

enum class FileKind { kRaw, kEpisode, kCave, kHighScores };

// "raw", "episode", "cave", "highscores"; false for anything else.
bool ParseFileKind(const std::string& text, FileKind* kind);
const char* FileKindName(FileKind kind);
// The kind a file name suggests: ".epi", ".lev", "high.scr" (any case).
FileKind KindFromName(const std::string& path);
// The kind of a file's bytes: the signatures first, then the name.
FileKind KindOfFile(const std::string& path, const std::vector<uint8_t>& bytes);
size_t ContentBytes(FileKind kind);  // 0 for raw

// Reads the whole file; false with a message on stderr naming `command`.
bool ReadInput(const char* command, const std::string& path,
               std::vector<uint8_t>* bytes);
// Writes through the game's atomic save; false with a message on stderr.
bool WriteOutput(const char* command, const std::string& path,
                 const std::vector<uint8_t>& bytes);

// A status text without its padding, for messages: "WRONG FORMAT".
std::string Trimmed(const std::string& status);

}  // namespace qz::tool
