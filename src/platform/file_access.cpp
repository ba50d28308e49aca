// Name lookup and saving; nothing here depends on the host, so the pack
// builder can link it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#ifndef __wasi__
#include <filesystem>
#endif
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.hpp"

namespace qz {
namespace {
std::atomic<AtomicWriteStep> g_fail_at{AtomicWriteStep::kNone};
std::atomic<uint32_t> g_temp_counter{0};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool SameNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return i == a.size() && b[i] == '\0';
}

bool Fails(AtomicWriteStep step) { return g_fail_at.load() == step; }

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether a link may be followed for the player: theirs or root's, as the
// kernel's protected-links rule allows in a folder others may write. A link
// planted by another user could otherwise turn a save of ours into a write
// over any file of the player's.
bool TrustedLink(const struct stat& link) {
#ifdef __wasi__
  (void)link;  // WASI has one user and no links of another's
  return true;
#else
  return link.st_uid == ::geteuid() || link.st_uid == 0;
#endif
}

// The path a chain of links ends at (the path itself when it is no link);
// the end need not exist yet. A chain too long, or looping, is left as it
// is, and the save then replaces the link as any file. "" with errno EACCES
// when a link on the way is not one to follow.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    if (!TrustedLink(st)) {
      errno = EACCES;
      return {};
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
    target.resize(static_cast<size_t>(n));
    at = target[0] == '/' ? target : FolderOf(at) + target;
  }
  return path;
}

size_t LongestName(const std::string& folder) {
  const long longest =
      ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<size_t>(longest) : 255;
}

bool IsOurTemporaryName(const std::string& name) {
  // "." NAME ".tmp-" PID "-" N, as WriteFileAtomic makes them.
  const auto tmp = name.rfind(".tmp-");
  if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp < 2)
    return false;
  const std::string tail = name.substr(tmp + 5);
  const auto dash = tail.find('-');
  const auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  return dash != std::string::npos && digits(tail.substr(0, dash)) &&
         digits(tail.substr(dash + 1));
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

#ifdef __wasi__
// WASI's C++ library has no std::filesystem, and the browser's folder no
// links: a path is canonical once "." and ".." are gone.
std::string CanonicalPath(const std::string& path) {
  std::vector<std::string> parts;
  const std::string absolute =
      path.empty() || path[0] == '/' ? path : "/" + path;
  size_t at = 0;
  while (at <= absolute.size()) {
    const size_t end = std::min(absolute.find('/', at), absolute.size());
    const std::string part = absolute.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}
#else
std::string CanonicalPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  const std::filesystem::path p =
      std::filesystem::weakly_canonical(absolute, ec);
  return ec ? path : p.string();
}
#endif

int OpenRegularFile(const std::string& path, uint64_t* size) {
  // The chain of links is walked here, so the open itself follows none: a
  // link put in place meanwhile is refused, not followed.
  const std::string end = FollowLinks(path);
  if (end.empty()) return -1;
  const int fd =
      ::open(end.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st;
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int error = stated ? EINVAL : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  // Not waiting was for the open; reads of a regular file go on as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool ReadExactly(int fd, uint8_t* out, size_t count) {
  while (count > 0) {
    const ssize_t n = ::read(fd, out, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadRegularFile(const std::string& path, size_t max_bytes,
                     std::vector<uint8_t>* bytes) {
  uint64_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return false;
  if (size > max_bytes) {
    ::close(fd);
    errno = EFBIG;
    return false;
  }
  std::vector<uint8_t> read;
  try {
    read.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    errno = ENOMEM;
    return false;
  }
  const bool ok = ReadExactly(fd, read.data(), read.size());
  ::close(fd);
  if (ok) *bytes = std::move(read);
  return ok;
}

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  if (name.empty()) return {};
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (!SameNoCase(name, entry->d_name)) continue;
    if (name == entry->d_name) {
      found = name;
      break;
    }
    if (found.empty() || found > entry->d_name) found = entry->d_name;
  }
  ::closedir(dir);
  return found;
}

std::string ResolveFileNoCase(const std::string& folder,
                              const std::string& name) {
  const std::string found = FindFileNoCase(folder, name);
  return folder + (found.empty() ? name : found);
}

bool WriteFileAtomic(const std::string& link, const uint8_t* data,
                     size_t size) {
  // A save through a link updates the file it points to, so the link (and
  // whatever else points there) keeps working.
  const std::string path = FollowLinks(link);
  if (path.empty()) return false;
  const auto slash = path.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base =
      slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return false;

  // Hidden, so no listing of the folder ever shows a half-written save.
  std::string temp;
  int fd = -1;
  const size_t longest = LongestName(folder);
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    const std::string tail = ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(g_temp_counter.fetch_add(1));
    // Wherever the final name fits, its temporary name must too: a long
    // name gives up its end for the tail.
    const size_t room =
        longest > tail.size() + 1 ? longest - tail.size() - 1 : 1;
    temp = folder + "." + base.substr(0, room) + tail;
    if (Fails(AtomicWriteStep::kCreate)) return false;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = true;
#ifndef __wasi__  // WASI files have no modes to keep
  struct stat old_file;
  if (::stat(path.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode))
    ok = ::fchmod(fd, old_file.st_mode & 07777) == 0;
#endif
  ok = ok && !Fails(AtomicWriteStep::kWrite) && WriteAll(fd, data, size);
  ok = ok && !Fails(AtomicWriteStep::kSync) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && !Fails(AtomicWriteStep::kRename) &&
       ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself lives in the folder; without this a crash soon after
  // could still bring back the old file.
  const int dir_fd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

void FailAtomicWritesAt(AtomicWriteStep step) { g_fail_at.store(step); }

int RemoveStaleTemporaryFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> stale;
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsOurTemporaryName(name)) continue;
    struct stat st;
    // Only plain files, never what a link points to; an hour is far longer
    // than any save takes, so the writer is gone.
    if (::lstat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime > kStaleTemporarySeconds)
      stale.push_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : stale)
    removed += ::unlink((folder + name).c_str()) == 0 ? 1 : 0;
  return removed;
}

}  // namespace qz
