#include "platform/dir_search.hpp"

#include <algorithm>
#ifdef __wasi__
#include <dirent.h>
#include <sys/stat.h>
#else
#include <filesystem>
#endif

namespace qz {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Match(const char* n, const char* p) {
  for (; *p != '\0'; ++p, ++n) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      for (const char* rest = n;; ++rest) {
        if (Match(rest, p + 1)) return true;
        if (*rest == '\0') return false;
      }
    }
    if (*n == '\0') return false;
    if (*p != '?' && Lower(*p) != Lower(*n)) return false;
  }
  return *n == '\0';
}

int NextMatch(SearchRec& rec) {
  while (!rec.pending.empty()) {
    SearchRec next = std::move(rec.pending.back());
    rec.pending.pop_back();
    if ((next.attributes & rec.exclude) != 0) continue;
    rec.name = std::move(next.name);
    rec.size = next.size;
    rec.attributes = next.attributes;
    return 0;
  }
  return kNoMoreFiles;
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // "*.*" is everything, as on the platform the game grew up on.
  if (pattern == "*.*") return true;
  return Match(name.c_str(), pattern.c_str());
}

#ifdef __wasi__
namespace {
// WASI's C++ library has no std::filesystem: the same listing on the POSIX
// calls it does have.
bool ListFolder(const std::string& folder, const std::string& mask,
                std::vector<SearchRec>* found) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!MatchesPattern(name, mask)) continue;
    struct stat st;
    if (::stat((prefix + name).c_str(), &st) != 0) continue;
    const bool is_dir = S_ISDIR(st.st_mode);
    if (!is_dir && !S_ISREG(st.st_mode)) continue;
    SearchRec m;
    m.name = name;
    m.attributes = is_dir ? attr::kDirectory : attr::kArchive;
    if (!name.empty() && name[0] == '.') m.attributes |= attr::kHidden;
    if (!is_dir) m.size = static_cast<int64_t>(st.st_size);
    found->push_back(std::move(m));
  }
  ::closedir(dir);
  return true;
}
}  // namespace
#endif

int FindFirst(const std::string& pattern, int attributes, SearchRec& rec) {
  rec = SearchRec{};
  rec.exclude = ~attributes & (attr::kHidden | attr::kSystem | attr::kVolume |
                               attr::kDirectory);
  const auto slash = pattern.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  const std::string mask =
      slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::vector<SearchRec> found;
#ifdef __wasi__
  if (!ListFolder(folder.empty() ? "." : folder, mask, &found)) return 3;
#else
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? "." : folder, ec);
  if (ec) return 3;  // path not found
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!MatchesPattern(name, mask)) continue;
    // Through links: only folders and regular files are offered. A pipe,
    // a socket, a device or a link to nothing would only fail (or hang)
    // the load that chose it.
    std::error_code ec2;
    const fs::file_status status = it->status(ec2);
    const bool dir = !ec2 && fs::is_directory(status);
    if (ec2 || (!dir && !fs::is_regular_file(status))) continue;
    SearchRec m;
    m.name = name;
    m.attributes = dir ? attr::kDirectory : attr::kArchive;
    if (!name.empty() && name[0] == '.') m.attributes |= attr::kHidden;
    if (!dir) m.size = static_cast<int64_t>(it->file_size(ec2));
    found.push_back(std::move(m));
  }
#endif
  // Served from the back, so keep them in reverse name order.
  std::sort(
      found.begin(), found.end(),
      [](const SearchRec& a, const SearchRec& b) { return a.name > b.name; });
  rec.pending = std::move(found);
  const int result = NextMatch(rec);
  if (result != 0) FindClose(rec);
  return result;
}

int FindNext(SearchRec& rec) { return NextMatch(rec); }

void FindClose(SearchRec& rec) { rec.pending.clear(); }

}  // namespace qz
