// Replays a fuzz target's seed corpus (fuzz/corpus/<name>/) as an ordinary
// test, so every loader of outside bytes keeps passing on the inputs that
// once troubled it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qz::testing {

// The source tree: QZ_SOURCE_DIR when set, else found from this header.
inline std::filesystem::path SourceDirectory() {
  if (const char* dir = std::getenv("QZ_SOURCE_DIR")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path();
}

// Calls `check` with the name and bytes of every file of the corpus, in name
// order; returns how many files there were (0 when the folder is missing).
inline size_t ReplayCorpus(
    std::string_view name,
    const std::function<void(const std::string& file,
                             const std::vector<uint8_t>& bytes)>& check) {
  const std::filesystem::path dir =
      SourceDirectory() / "fuzz" / "corpus" / name;
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return 0;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    check(file.filename().string(), bytes);
  }
  return files.size();
}

}  // namespace qz::testing
