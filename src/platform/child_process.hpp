// A program started beside the game, whose standard output the game reads
// line by line without waiting for it: how the editor has the companion tool
// prove a cave while its own loop keeps drawing. The child runs in its own
// process, so nothing it does touches the game's state.
#pragma once

#include <string>
#include <vector>

namespace qz {

struct ChildProcess {
  int pid = -1;
  int out = -1;         // the read end of its standard output
  std::string pending;  // read, not yet a whole line
};

// Starts `argv[0]` (a path) with the arguments after it; its standard
// error goes nowhere. False when it could not be started.
bool StartChild(const std::vector<std::string>& argv, ChildProcess* child);
// The whole lines it has written since the last call, without waiting.
// False once it has closed its output (it has ended); `lines` still gets
// what came last.
bool ReadChildLines(ChildProcess* child, std::vector<std::string>* lines);
// Ends it (if it still runs) and waits for it to go.
void StopChild(ChildProcess* child);
bool ChildRunning(const ChildProcess& child);

// The path of a program that lies beside the running one, "" when the
// host knows no path of its own.
std::string ProgramBeside(const std::string& name);

// A new folder of the program's own among the system's temporary files,
// for what it hands a child and the child gives back (ending with "/"; ""
// when none could be made), and its removal with all it holds.
std::string MakeScratchFolder(const std::string& prefix);
void RemoveScratchFolder(const std::string& folder);

}  // namespace qz
