// Proving the working cave from the editor: the companion tool beside the
// game runs `prove` on a copy of the cave in a process of its own, the
// editor reads its lines as they come and keeps drawing at the display's
// pace meanwhile. The panel shows how far it got and then the result; the
// route it found can be watched as a replay, and is kept with the cave in
// Recordings when the maker saves it.
#pragma once

#include <string>
#include <vector>

#include "resources/recordings.hpp"

namespace qz {

// F10: proves the working cave (the one in the episode in memory) at the
// nine times of day. Does nothing while a proof runs.
void StartProof(int cave_number);
// Esc while a proof runs: it stops, and the panel says so.
void StopProof();
bool ProofRunning();
// Reads what the proof has written so far; once a pass.
void PollProof();
// The panel's lines about a proof: one under way, whatever its cave, or the
// result of the last proof of cave `cave_number`; at most three.
std::vector<std::string> ProofPanelLines(int cave_number);
// The route the last proof of `cave_number` found, as a recording of the
// cave as it was proven; false when there is none.
bool ProvenRoute(int cave_number, Recording* out);
// After a save: every route found for a cave as it now stands in the
// episode is kept as that cave's best run in Recordings, where the main
// screen's F9 finds it (unless a better run is kept there already).
void KeepProvenRoutes();
// Lets go of the proof and its files (the editor closes).
void EndProofs();

// For tests: how long each time of day may take (default 20 s).
void SetProofSeconds(int seconds);

}  // namespace qz
