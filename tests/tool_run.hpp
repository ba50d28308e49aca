// Running quarvel-tool, or any shell command, from a test.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qz::testing {

// The quarvel-tool the tests run: the one in QZ_TEST_TOOL's folder, else the
// one built beside the test program.
inline std::string ToolPath() {
  const char* env = std::getenv("QZ_TEST_TOOL");
  const std::filesystem::path dir =
      env != nullptr
          ? std::filesystem::path(env)
          : std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return (dir / "quarvel-tool").string();
}

struct ToolRun {
  int status = -1;  // the exit code, -1 when it did not exit
  std::string out;  // standard output, and whatever the command sends there
};

// Runs `command` in the shell and collects its standard output.
inline ToolRun RunShell(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The tool with `args`, its standard error mixed into the output.
inline ToolRun RunTool(const std::string& args) {
  return RunShell("'" + ToolPath() + "' " + args + " 2>&1");
}

}  // namespace qz::testing
