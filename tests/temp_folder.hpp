// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qz::testing {

struct TempFolder {
  std::filesystem::path path;

  TempFolder() {
    // mkdtemp writes the folder's real name over the six X's, so the pattern has to be a string it
    // can change.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qz-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // A test may have taken away its own rights to the folder; without them the removal would
    // fail. The error_code forms keep a failed clean-up from throwing out of the destructor.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  // A copy would name the same folder, and whichever was destroyed first would delete it under the
  // other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder as the game names folders: ending with "/".
  std::string Dir() const { return path.string() + "/"; }
  std::string File(const std::string& name) const { return Dir() + name; }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty vector, just like an empty file.
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in),
            std::istreambuf_iterator<char>()};
  }
  // Every name in the folder, hidden ones included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
      names.push_back(e.path().filename().string());
    // The directory iterator promises no order, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace qz::testing
