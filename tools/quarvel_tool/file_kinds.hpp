// What the file commands share: reading a whole input, naming the game's
// file kinds, and writing results safely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/tiles.hpp"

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

// "*NAME" names a built-in episode as the game's lists do ("*QUARVEL1.EPI");
// the ".EPI" may be left out and the case does not matter. True, with the
// game's own name for it ("*" and the pack's name) in `found`, when the
// pack holds such an episode.
bool FindBuiltInEpisode(const std::string& name, std::string* found);
// The name to give LoadEpisode: the game's own name of a built-in episode,
// or `name` itself when the pack holds no such episode.
std::string BuiltInEpisodeName(const std::string& name);
// Loads the episode a command is given (a file, or *NAME) into `out`,
// leaving the game's episode in memory alone; the game's status text, ""
// when it loaded.
std::string LoadEpisodeArgument(const std::string& name, Episode* out);

// The most bytes a file of `kind` can have as the game reads it: its
// header and the longest packed stream of its content. 0 for raw.
size_t LongestFile(FileKind kind);

// An input opened for judging: its size and its first bytes, before the
// rest is read. *NAME (a built-in episode) reads as its episode file.
struct Input {
  std::string path;
  uint64_t size = 0;
  std::vector<uint8_t> head;   // the first kInputHeadBytes, or all of it
  std::vector<uint8_t> whole;  // a built-in episode's bytes
  bool built_in = false;
};
inline constexpr size_t kInputHeadBytes = 24;
// False with a message on stderr naming `command`.
bool OpenInput(const char* command, const std::string& path, Input* in);
// The whole input, when it is at most `max_bytes`; else a message that it
// holds more than `what` ("an episode file can", "this tool packs"), and
// false.
bool ReadInput(const char* command, const Input& in, size_t max_bytes,
               const char* what, std::vector<uint8_t>* bytes);
// The reason for a failed read of a loose file, from its errno.
const char* ReadErrorText(int error);
// Writes through the game's atomic save; false with a message on stderr.
bool WriteOutput(const char* command, const std::string& path,
                 const std::vector<uint8_t>& bytes);

// Outside text (file names, names from files) as the tool prints it: valid
// UTF-8 stays as it is; control characters (terminal escapes among them),
// bytes that are not UTF-8 and the backslash come out as \xNN (the
// backslash as \\), so nothing printed can steer a terminal.
std::string Shown(const std::string& text);
// The same text as a quoted JSON string, always valid UTF-8: UTF-8 stays,
// controls are escaped, and each byte that is not UTF-8 stands for the
// Latin-1 character of its value (\u00XX).
std::string JsonString(const std::string& text);

// A status text without its padding, for messages: "WRONG FORMAT".
std::string Trimmed(const std::string& status);

}  // namespace qz::tool
