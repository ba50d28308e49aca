// Runs a piece of a test in a child process with a memory limit and a time
// limit, so that a loader which would take all memory or wait for good fails
// that one check instead of the whole run.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace qz::testing {

// The sanitizers reserve vast address space of their own; under them only
// the time limit holds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMemoryLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kMemoryLimitWorks = false;
#else
inline constexpr bool kMemoryLimitWorks = true;
#endif
#else
inline constexpr bool kMemoryLimitWorks = true;
#endif

// "" when `body` returned true within `seconds`, using at most `spare_mb`
// more address space than the test had; else what went wrong (false, an
// escaped exception, a signal, the time running out).
inline std::string RunLimited(const std::function<bool()>& body,
                              unsigned seconds, size_t spare_mb = 256) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (kMemoryLimitWorks) {
      size_t pages = 0;
      if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
        std::fclose(statm);
      }
      const rlim_t limit =
          static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) +
          (static_cast<rlim_t>(spare_mb) << 20);
      const rlimit r{limit, limit};
      ::setrlimit(RLIMIT_AS, &r);
    }
    ::alarm(seconds);
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
      _exit(3);
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return "no child";
  if (WIFEXITED(status)) {
    switch (WEXITSTATUS(status)) {
      case 0:
        return "";
      case 3:
        return "an exception escaped";
      default:
        return "the check failed";
    }
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return "still waiting after " + std::to_string(seconds) + " s";
  return "killed by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace qz::testing
