// The cave editor: edits the caves of the episode in memory.
#pragma once

namespace qz {

// Runs the editor until the player leaves it; the main menu takes over again.
void RunCaveEditor();

}  // namespace qz
