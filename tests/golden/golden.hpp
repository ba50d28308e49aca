// Golden frames on record: tests/golden/hashes.txt keeps one FNV-1a hash of
// the RGB565 pixels per named frame, and a PNG of it beside the hashes. With
// QZ_RENEW_GOLDEN set (scripts/renew-golden.sh) the frames are recorded
// anew instead of compared; other tests' entries stay as they are.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame_png.hpp"

namespace qz::testing {

inline const std::string kGoldenDir = QZ_GOLDEN_DIR;

inline uint64_t Fnv1a(const std::vector<uint16_t>& pixels) {
  uint64_t h = 14695981039346656037ull;  // the standard 64-bit offset basis
  for (const uint16_t p : pixels) {
    for (const int byte : {p & 0xFF, p >> 8}) {
      h ^= static_cast<uint64_t>(byte);
      h *= 1099511628211ull;
    }
  }
  return h;
}

inline std::map<std::string, std::string> ReadGoldenHashes() {
  std::map<std::string, std::string> hashes;
  std::ifstream in(kGoldenDir + "/hashes.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, hash;
    if (line.empty() || line[0] == '#' || !(words >> name >> hash)) continue;
    hashes[name] = hash;
  }
  return hashes;
}

inline std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(v));
  return text;
}

// Compares (or, when renewing, records) every frame named in `expected`;
// a name missing from `frames` was never on screen.
inline void CheckGoldenFrames(
    const std::vector<std::string>& expected,
    const std::map<std::string, std::vector<uint16_t>>& frames) {
  const bool renew = std::getenv("QZ_RENEW_GOLDEN") != nullptr;
  auto hashes = ReadGoldenHashes();
  for (const std::string& name : expected) {
    const auto frame = frames.find(name);
    ASSERT_NE(frame, frames.end()) << name << " was never on screen";
    const std::string hash = Hex(Fnv1a(frame->second));
    if (renew) {
      std::string error;
      EXPECT_TRUE(tool::WriteFramePng(kGoldenDir + "/" + name + ".png",
                                      frame->second, &error))
          << error;
      hashes[name] = hash;
      continue;
    }
    const auto it = hashes.find(name);
    ASSERT_NE(it, hashes.end()) << name << " has no recorded hash";
    EXPECT_EQ(hash, it->second)
        << name << " differs from " << kGoldenDir << "/" << name
        << ".png; if the change is meant, run scripts/renew-golden.sh";
  }
  if (renew) {
    std::ofstream out(kGoldenDir + "/hashes.txt", std::ios::trunc);
    out << "# Golden frames: name, then the FNV-1a hash of the frame's RGB565 "
           "pixels.\n"
        << "# Renew on purpose with scripts/renew-golden.sh.\n";
    for (const auto& [name, hash] : hashes) out << name << ' ' << hash << '\n';
  }
}

}  // namespace qz::testing
