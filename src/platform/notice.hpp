// A short line over whatever screen is up, for a few seconds: what became
// of a file given to the game (dropped on the window, or named when it
// started) when the screen showing has no place of its own to say it.
#pragma once

#include <cstdint>
#include <string>

namespace qz {

inline constexpr uint32_t kNoticeMs = 3000;

void ShowNotice(const std::string& text);
// What became of the file `path`: `status` (a 15-character status text) as
// the notice, and the same in words on stderr for whoever started the game
// from a terminal.
void ReportFile(const std::string& path, const std::string& status);
// The notice showing now, "" when none.
std::string CurrentNotice();
void ClearNotice();
// Over the frame just drawn, before it is presented (EndFrame calls it).
void DrawNotice();

}  // namespace qz
