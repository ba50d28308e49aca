// The ten best scores, their file "High.scr" and the typing of a new name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/lzhuf.hpp"

namespace qz {

inline constexpr int kHighScoreCount = 10;
inline constexpr int kHighScoreNameMax = 8;
inline constexpr char kHighScoreFile[] = "High.scr";

// 16 bytes as stored: name length, eight name bytes, three spare bytes, the
// score. Name bytes past the length and the spare bytes mean nothing but are
// kept as they are, so a table saves back exactly as it was read.
struct HighScoreEntry {
  uint8_t name_length = 0;
  std::array<uint8_t, kHighScoreNameMax> name{};
  std::array<uint8_t, 3> spare{};
  int32_t score = 0;

  std::string Name() const;
  // Sets the name (cut to eight bytes) without touching the bytes past it.
  void SetName(std::string_view text);
  friend bool operator==(const HighScoreEntry&,
                         const HighScoreEntry&) = default;
};

// Entries 1..10, best first.
struct HighScoreTable {
  std::array<HighScoreEntry, kHighScoreCount> entries{};

  static constexpr size_t kBytes = 160;

  HighScoreEntry& Entry(int number) { return entries[number - 1]; }
  const HighScoreEntry& Entry(int number) const { return entries[number - 1]; }
  void ToBytes(uint8_t* out) const;
  static HighScoreTable FromBytes(const uint8_t* in);
  friend bool operator==(const HighScoreTable&,
                         const HighScoreTable&) = default;
};

struct HighScores {
  HighScoreTable table;
  // The entry whose name is being typed (1..10), 0 when none.
  int naming_entry = 0;
  // Entries (by place, 0-based) whose save failed: they live in memory
  // only, and the page says so until a later save keeps them.
  std::array<bool, kHighScoreCount> unsaved{};
};
extern HighScores high_scores;

// "QUARVEL" on the odd entries, " ZINT" on the even ones; scores untouched.
void SetDefaultHighScoreNames(HighScoreTable& table);

// "High.scr": u32 L, then L bytes packing the 160-byte table.
std::vector<uint8_t> EncodeHighScoreFile(const HighScoreTable& table);
// False, with `table` untouched, unless the bytes hold a whole packed table
// (file shorter than its length field, or data that does not unpack to
// exactly 160 bytes, are refused).
bool DecodeHighScoreFile(const uint8_t* data, size_t size,
                         HighScoreTable* table);

// The longest "High.scr" the game reads: the length field and the longest
// stream a table can pack to. A longer file is not read at all.
inline constexpr size_t kLongestHighScoreFile =
    4 + MaxPackedStreamBytes(HighScoreTable::kBytes);
// Reads a High.scr anywhere, by the game's own rules: a regular file of at
// most kLongestHighScoreFile bytes holding a whole table. False, with
// `table` untouched, otherwise.
bool LoadHighScoreFile(const std::string& path, HighScoreTable* table);

// From / to "High.scr" in the program folder (any case of the name). A
// missing or damaged file leaves the table as it was; a failed save leaves
// the previous file whole and the table in memory.
bool LoadHighScores();
bool SaveHighScores();

// Offers a game's final score. Only a score above the tenth enters; it is
// placed below any equal score already there, named "" and made the one
// being typed. Returns the entry number it took, 0 when it did not enter.
int OfferScore(HighScoreTable& table, int* naming_entry, int32_t score);
// The same on the game's table; entries pushed down keep their marks.
int OfferScore(int32_t score);
// Whether an entry shown is not in "High.scr".
bool AnyUnsavedScore();
// What the HEROES page says then.
inline constexpr char kScoreNotSaved[] = "SCORE_NOT_SAVED";

enum class NameKeyResult { kIgnored, kChanged, kFinished };
// One key of the name entry (key codes, or character codes + 1024): Space,
// 0..9 and A..Z as key codes and a typed "-" append (up to eight), Backspace
// drops the last character, Enter ends the entry; everything else is
// ignored, Esc included.
NameKeyResult NameEntryKey(HighScoreTable& table, int* naming_entry,
                           int32_t key);
// The same on the game's table; Enter then lets the key's own character
// arrive, drops it with whatever else is queued, and saves the table,
// marking the entry unsaved when the save fails.
NameKeyResult HandleNamingKey(int32_t key);

}  // namespace qz
