// The game from start to end: the start-up order, the game itself and the
// shut-down in reverse, on whichever host is given.
#pragma once

namespace qz {

class Host;

// Runs the whole program on `host` and returns the exit code: 0 after an
// orderly end, 1 when the window or display could not be had (with a line
// on stderr saying what failed).
//
// A close request (the window's close button, SIGINT or SIGTERM through
// the host) runs the same shut-down from inside the message pump and ends
// the process with exit code 0 there and then: the game never runs on
// without its window.
int RunProgram(Host& host);

// The shut-down steps after the game: timers, sound copies, devices,
// pointer, window. Safe to call more than once.
void ShutDownProgram();

}  // namespace qz
