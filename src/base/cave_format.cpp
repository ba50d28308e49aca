/*
 * Wraps the fixed-size byte image of an episode or a cave in a file and takes it out again.
 * Encoding passes the image from ToBytes through PackBytes and puts the signature and packed
 * length in front. Decoding checks those outer fields, unpacks into a local buffer, and only then
 * lets FromBytes build the result. Both kinds share one encoder and one decoder, told apart by
 * signature and content size.
 */
#include "base/cave_format.hpp"

#include <algorithm>
#include <cstring>

#include "base/le_bytes.hpp"
#include "base/lzhuf.hpp"

namespace qz {
namespace {

std::vector<uint8_t> EncodeFile(const char* signature, const uint8_t* content,
                                size_t size) {
  const std::vector<uint8_t> packed = PackBytes(content, size);
  // The signature arrays also hold a terminating zero; copying exactly kSignatureBytes keeps it
  // out of the file.
  std::vector<uint8_t> file(signature, signature + kSignatureBytes);
  const auto length = static_cast<uint32_t>(packed.size());
  // Low byte first, as GetLe32 reads it back: a length of 300 becomes 2C 01 00 00.
  for (int i = 0; i < 4; ++i)
    file.push_back(static_cast<uint8_t>(length >> (8 * i)));
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// Checks run in the order a reader meets the fields, so a file cut short
// before its signature fails to read rather than being called foreign.
std::string DecodeFile(const char* signature, const uint8_t* data, size_t size,
                       size_t content_size, std::vector<uint8_t>* content) {
  if (size < kSignatureBytes) return kFailed;
  if (std::memcmp(data, signature, kSignatureBytes) != 0) return kWrongFormat;
  if (size < kCaveFileHeaderBytes) return kFailed;
  const uint32_t length = GetLe32(data + kSignatureBytes);
  // The header check above keeps this subtraction from wrapping; a 100-byte file may announce at
  // most 80 packed bytes.
  if (length > size - kCaveFileHeaderBytes) return kFailed;
  const uint8_t* stream = data + kCaveFileHeaderBytes;
  if (length < 4 || PackedSize(stream, length) != content_size)
    return kWrongFormat;
  std::vector<uint8_t> bytes(content_size);
  if (UnpackBytes(stream, length, bytes.data(), bytes.size()) !=
      static_cast<int32_t>(content_size))
    return kWrongFormat;
  *content = std::move(bytes);
  return "";
}

}  // namespace

std::vector<uint8_t> EncodeEpisodeFile(const Episode& episode) {
  std::vector<uint8_t> bytes(Episode::kBytes);
  episode.ToBytes(bytes.data());
  return EncodeFile(kEpisodeSignature, bytes.data(), bytes.size());
}

std::vector<uint8_t> EncodeCaveFile(const CaveRecord& record) {
  std::vector<uint8_t> bytes(CaveRecord::kBytes);
  record.ToBytes(bytes.data());
  return EncodeFile(kCaveSignature, bytes.data(), bytes.size());
}

std::string DecodeEpisodeFile(const uint8_t* data, size_t size, Episode* out) {
  std::vector<uint8_t> bytes;
  std::string status =
      DecodeFile(kEpisodeSignature, data, size, Episode::kBytes, &bytes);
  // FromBytes takes no size, so it may run only when an empty status vouches for a full image in
  // `bytes`.
  if (status.empty()) *out = Episode::FromBytes(bytes.data());
  return status;
}

std::string DecodeCaveFile(const uint8_t* data, size_t size, CaveRecord* out) {
  std::vector<uint8_t> bytes;
  std::string status =
      DecodeFile(kCaveSignature, data, size, CaveRecord::kBytes, &bytes);
  if (status.empty()) *out = CaveRecord::FromBytes(bytes.data());
  return status;
}

CaveRecord DefaultCaveRecord() {
  CaveRecord cave;
  cave.time = 120;
  cave.diamonds_needed = 1;
  cave.diamond_points = 5;
  cave.color_scheme = 1;
  cave.width = 20;
  cave.height = 14;
  for (int x = 1; x <= 20; ++x)
    for (int y = 1; y <= 14; ++y) {
      const bool border = x == 1 || x == 20 || y == 1 || y == 14;
      cave.map[CellIndex(x, y)] = border ? tile::kBlock : tile::kSand;
    }
  // These three cells overwrite sand, so they must come after the fill.
  cave.map[CellIndex(3, 3)] = tile::kHero;
  cave.map[CellIndex(4, 3)] = tile::kDiamond;
  cave.map[CellIndex(18, 12)] = tile::kExit;
  return cave;
}

}  // namespace qz
