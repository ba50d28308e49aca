/*
 * Looks up tile names, cave names and the cave that follows another, and turns caves and episodes
 * into fixed-size byte images and back. Codes and cave numbers count from 1 while the tables count
 * from 0; a number outside its table gives an empty name or 0. An episode image is its caves end
 * to end, so the Episode conversions step through the CaveRecord ones.
 */
#include "base/tiles.hpp"

#include <algorithm>

#include "base/le_bytes.hpp"

namespace qz {

Episode episode;

namespace {

// The names stand in columns, as the pack lists them.
// clang-format off
constexpr std::string_view kTileNames[kTileCount] = {
    "01-exit1",          "02-exit2",          "03-wall",
    "04-rock",           "05-sand",           "06-quarvelstand1",
    "07-quarvelstand2",  "08-quarvelblink1",  "09-quarvelblink2",
    "10-quarvelblink3",  "11-quarvelleft1",   "12-quarvelleft2",
    "13-quarvelleft3",   "14-quarvelleft4",   "15-quarvelleft5",
    "16-quarvelleft6",   "17-quarvelright1",  "18-quarvelright2",
    "19-quarvelright3",  "20-quarvelright4",  "21-quarvelright5",
    "22-quarvelright6",  "23-diamond1",       "24-diamond2",
    "25-diamond3",       "26-diamond4",       "27-diamond5",
    "28-diamond6",       "29-diamond7",       "30-diamond8",
    "31-explode1",       "32-explode2",       "33-explode3",
    "34-explode4",       "35-explode5",       "36-explode6",
    "37-magicwall1",     "38-magicwall2",     "39-magicwall3",
    "40-magicwall4",     "41-square1",        "42-square2",
    "43-square3",        "44-square4",        "45-aemoba1",
    "46-aemoba2",        "47-aemoba3",        "48-aemoba4",
    "49-slime1",         "50-slime2",         "51-slime3",
    "52-slime4",         "53-butterfly1",     "54-butterfly2",
    "55-butterfly3",     "56-butterfly4",     "57-diamondexplode1",
    "58-diamondexplode2", "59-diamondexplode3", "60-diamondexplode4",
    "61-diamondexplode5", "62-diamondexplode6", "63-diamondexplode7",
    "64-bonuslife1",     "65-bonuslife2",     "66-bonuslife3",
    "67-bonuslife4",     "68-bonuslife5",     "69-bonuslife6",
    "70-bonuslife7",     "71-bonuslife8",     "72-bonuslife9",
    "73-bonuslifea",     "74-block",          "75-empty",
    "76-squeezewall",    "77-squeezewalleditoricon", "78-start1",
    "79-start2",         "80-start3",         "81-start4",
};
// clang-format on

constexpr std::string_view kCaveNames[kCaveCount] = {
    "A", "B", "C", "D", "E", "F", "G",  "H",  "I",  "J",
    "K", "L", "M", "N", "O", "P", "X1", "X2", "X3", "X4"};

// An intermission follows every fourth cave; the last one ends the episode.
constexpr int kNextCave[kCaveCount] = {2,  3,  4,  17, 6,  7,  8, 18, 10, 11,
                                       12, 19, 14, 15, 16, 20, 5, 9,  13, 0};

}  // namespace

// Each name begins with the code that finds it: code 5 reads entry 4, "05-sand".
std::string_view TileName(int code) {
  return code >= 1 && code <= kTileCount ? kTileNames[code - 1] : "";
}

std::string_view CaveName(int number) {
  return number >= 1 && number <= kCaveCount ? kCaveNames[number - 1] : "";
}

// Cave 4 (D) leads to 17 (X1), which leads back to 5 (E). Cave 20 (X4) gives 0, the same answer as
// a number outside the table.
int NextCave(int number) {
  return number >= 1 && number <= kCaveCount ? kNextCave[number - 1] : 0;
}

// The caller provides kBytes of room at `out`; no size is passed to check against.
void CaveRecord::ToBytes(uint8_t* out) const {
  const int32_t fields[10] = {time,         diamonds_needed, diamond_points,
                              color_scheme, width,           height,
                              amoeba_time,  magic_wall_time, slime_permeability,
                              bonus_points};
  // The fields land at offsets 0, 4 and so on up to 36. The cast keeps the bits of a negative
  // value, so -1 is stored as FF FF FF FF and reads back as -1.
  for (int i = 0; i < 10; ++i)
    PutLe32(out + 4 * i, static_cast<uint32_t>(fields[i]));
  std::copy(map.begin(), map.end(), out + kHeaderBytes);
}

CaveRecord CaveRecord::FromBytes(const uint8_t* in) {
  CaveRecord r;
  // This order must match the list in ToBytes, because only its position tells a field apart in
  // the image.
  int32_t* fields[10] = {
      &r.time,         &r.diamonds_needed, &r.diamond_points,
      &r.color_scheme, &r.width,           &r.height,
      &r.amoeba_time,  &r.magic_wall_time, &r.slime_permeability,
      &r.bonus_points};
  for (int i = 0; i < 10; ++i)
    *fields[i] = static_cast<int32_t>(GetLe32(in + 4 * i));
  std::copy(in + kHeaderBytes, in + kBytes, r.map.begin());
  return r;
}

void Episode::ToBytes(uint8_t* out) const {
  // Cave number n starts at (n - 1) * CaveRecord::kBytes, the same step FromBytes takes.
  for (int i = 0; i < kCaveCount; ++i)
    caves[i].ToBytes(out + i * CaveRecord::kBytes);
}

// Reads a full episode image from `in`; DecodeEpisodeFile makes sure of that length before
// calling.
Episode Episode::FromBytes(const uint8_t* in) {
  Episode e;
  for (int i = 0; i < kCaveCount; ++i)
    e.caves[i] = CaveRecord::FromBytes(in + i * CaveRecord::kBytes);
  return e;
}

}  // namespace qz
