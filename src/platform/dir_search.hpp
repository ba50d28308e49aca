// Directory search with the attribute filtering the listings rely on.
// Names starting with "." count as hidden; patterns match regardless of case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz {

namespace attr {
inline constexpr int kReadOnly = 1;
inline constexpr int kHidden = 2;
inline constexpr int kSystem = 4;
inline constexpr int kVolume = 8;
inline constexpr int kDirectory = 16;
inline constexpr int kArchive = 32;
}  // namespace attr

inline constexpr int kNoMoreFiles = 18;

struct SearchRec {
  std::string name;
  int64_t size = 0;
  int attributes = 0;
  // The matches still to come, in name order so listings are repeatable.
  std::vector<SearchRec> pending;
  int exclude = 0;
};

// `pattern` is a folder path followed by a file pattern with * and ?.
int FindFirst(const std::string& pattern, int attributes, SearchRec& rec);
int FindNext(SearchRec& rec);
void FindClose(SearchRec& rec);

// Case-insensitive match of `name` against a pattern with * and ?.
bool MatchesPattern(const std::string& name, const std::string& pattern);

}  // namespace qz
