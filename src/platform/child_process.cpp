#include "platform/child_process.hpp"

#if !defined(__EMSCRIPTEN__) && !defined(__wasi__)
#define QZ_CHILD_PROCESSES 1
#endif

#ifdef QZ_CHILD_PROCESSES
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#endif

#include <cerrno>
#include <cstdlib>
#ifdef QZ_CHILD_PROCESSES
#include <filesystem>
#endif
#include <system_error>

#include "platform/host.hpp"

#ifdef QZ_CHILD_PROCESSES
extern char** environ;
#endif

namespace qz {

#ifndef QZ_CHILD_PROCESSES
// A page starts no programs: nothing beside it can be run.
bool StartChild(const std::vector<std::string>&, ChildProcess* child) {
  *child = ChildProcess{};
  return false;
}
bool ReadChildLines(ChildProcess*, std::vector<std::string>* lines) {
  lines->clear();
  return false;
}
void StopChild(ChildProcess* child) { *child = ChildProcess{}; }
#else

bool StartChild(const std::vector<std::string>& argv, ChildProcess* child) {
  *child = ChildProcess{};
  if (argv.empty()) return false;
  int fd[2];
  if (::pipe2(fd, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A group of its own, so that stopping it stops whatever it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // The path is ours (beside the game), never looked up on PATH.
  const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attributes,
                               args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fd[1]);
  if (rc != 0) {
    ::close(fd[0]);
    return false;
  }
  ::fcntl(fd[0], F_SETFL, ::fcntl(fd[0], F_GETFL) | O_NONBLOCK);
  child->pid = pid;
  child->out = fd[0];
  return true;
}

bool ReadChildLines(ChildProcess* child, std::vector<std::string>* lines) {
  lines->clear();
  if (child->out < 0) return false;
  bool open = true;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(child->out, buffer, sizeof buffer);
    if (n > 0) {
      child->pending.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    open = false;  // the end of its output, or an error that ends it
    break;
  }
  size_t start = 0;
  for (size_t at; (at = child->pending.find('\n', start)) != std::string::npos;
       start = at + 1)
    lines->push_back(child->pending.substr(start, at - start));
  child->pending.erase(0, start);
  if (!open) {
    if (!child->pending.empty()) lines->push_back(child->pending);
    child->pending.clear();
    ::close(child->out);
    child->out = -1;
    int status = 0;
    ::waitpid(child->pid, &status, 0);
    child->pid = -1;
  }
  return open;
}

void StopChild(ChildProcess* child) {
  if (child->pid > 0) {
    ::kill(-child->pid, SIGTERM);
    int status = 0;
    ::waitpid(child->pid, &status, 0);
  }
  if (child->out >= 0) ::close(child->out);
  *child = ChildProcess{};
}

#endif

bool ChildRunning(const ChildProcess& child) { return child.pid > 0; }

std::string ProgramBeside(const std::string& name) {
  const std::string self = TheHost().ExecutablePath();
  const size_t slash = self.find_last_of('/');
  if (slash == std::string::npos) return "";
  return self.substr(0, slash + 1) + name;
}

#ifndef QZ_CHILD_PROCESSES
// Nor has it a child to hand a folder to.
std::string MakeScratchFolder(const std::string&) { return ""; }
void RemoveScratchFolder(const std::string&) {}
#else
std::string MakeScratchFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base =
      std::filesystem::temp_directory_path(error);
  if (error) return "";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  return pattern + "/";
}

void RemoveScratchFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}
#endif

}  // namespace qz
