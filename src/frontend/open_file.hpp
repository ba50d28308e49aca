// Files handed to the game from outside: named on the command line, or
// dropped on the window. On the title an episode becomes the chosen one
// (as the browser would have it, read where it lies, not copied), a
// recording plays back as F9 plays one, and a cave or text map opens the
// editor with it as the working cave. In the editor a dropped cave or text
// map replaces the working cave. A file that is not what its name says
// leaves everything as it was and says why.
#pragma once

#include <string>

namespace qz {

// Notices of files the game would not take.
inline constexpr char kNotOurFile[] = "NOT A GAME FILE";
inline constexpr char kTitleOnly[] = "ON THE TITLE ONLY";
inline constexpr char kTitleOrEditor[] = "TITLE OR EDITOR ONLY";

// The file named when the game started; the title opens it at its first
// pass. A relative path counts from the current folder.
void OpenAtStart(const std::string& path);

// The window's drop filter: whether the screen showing takes `path` (the
// title, with the high scores and credits it cycles through, and the
// editor's own screen); a refused file gets a notice saying where it would
// be taken.
bool AcceptDrop(const std::string& path);

// The title's pass: opens the file named at start or dropped, if one waits.
// A recording or a cave asks the menu to leave its loop (MenuRequest
// kOpenFile), which then runs RunOpenedFile.
void OpenWaitingFile();
void RunOpenedFile();

}  // namespace qz
