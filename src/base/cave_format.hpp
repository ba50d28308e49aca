// The bytes of episode and cave files, apart from any file system: the
// builder, the game's loaders and the fuzzers all go through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/tiles.hpp"

namespace qz {

inline constexpr char kEpisodeSignature[] = "QUARVELZINTEPIS1";
inline constexpr char kCaveSignature[] = "QUARVELZINTCAVE1";
inline constexpr size_t kSignatureBytes = 16;
// Signature and packed length come before the packed stream.
inline constexpr size_t kCaveFileHeaderBytes = 20;

// Status texts (15 characters) of the loaders; "" means loaded.
inline constexpr char kWrongFormat[] = " WRONG FORMAT  ";
inline constexpr char kFailed[] = "     FAILED    ";

// The file bytes of an episode or a cave: signature, L, packed stream.
std::vector<uint8_t> EncodeEpisodeFile(const Episode& episode);
std::vector<uint8_t> EncodeCaveFile(const CaveRecord& record);

// Reads the bytes of a whole file. Too short for what its fields announce
// gives kFailed (the file could not be read as far as it says); a foreign
// signature or a stream that does not unpack to exactly one episode (or
// cave) gives kWrongFormat. `out` is written only on success; bytes after
// the stream are ignored.
std::string DecodeEpisodeFile(const uint8_t* data, size_t size, Episode* out);
std::string DecodeCaveFile(const uint8_t* data, size_t size, CaveRecord* out);

// The stand-in cave the game starts with before any episode is loaded: a
// 20 x 14 box of block around sand, the hero at (3, 3), one diamond beside
// him and the exit at (18, 12).
CaveRecord DefaultCaveRecord();

}  // namespace qz
