#include "frontend/high_scores.hpp"

#include <algorithm>
#include <array>

#include "base/le_bytes.hpp"
#include "base/lzhuf.hpp"
#include "platform/files.hpp"
#include "platform/window.hpp"

namespace qz {

HighScores high_scores;

namespace {

constexpr size_t kEntryBytes = 16;

}  // namespace

std::string HighScoreEntry::Name() const {
  const size_t length = std::min<size_t>(name_length, kHighScoreNameMax);
  return std::string(name.begin(), name.begin() + length);
}

void HighScoreEntry::SetName(std::string_view text) {
  const size_t length = std::min<size_t>(text.size(), kHighScoreNameMax);
  std::copy(text.begin(), text.begin() + length, name.begin());
  name_length = static_cast<uint8_t>(length);
}

void HighScoreTable::ToBytes(uint8_t* out) const {
  for (const HighScoreEntry& e : entries) {
    out[0] = e.name_length;
    std::copy(e.name.begin(), e.name.end(), out + 1);
    std::copy(e.spare.begin(), e.spare.end(), out + 9);
    PutLe32(out + 12, static_cast<uint32_t>(e.score));
    out += kEntryBytes;
  }
}

HighScoreTable HighScoreTable::FromBytes(const uint8_t* in) {
  HighScoreTable table;
  for (HighScoreEntry& e : table.entries) {
    // A length above eight can only come from a foreign file; it is kept so
    // the file saves back unchanged, and Name() shows the eight bytes there.
    e.name_length = in[0];
    std::copy(in + 1, in + 9, e.name.begin());
    std::copy(in + 9, in + 12, e.spare.begin());
    e.score = static_cast<int32_t>(GetLe32(in + 12));
    in += kEntryBytes;
  }
  return table;
}

void SetDefaultHighScoreNames(HighScoreTable& table) {
  for (int i = 1; i <= kHighScoreCount; ++i)
    table.Entry(i).SetName(i % 2 == 1 ? "QUARVEL" : " ZINT");
}

std::vector<uint8_t> EncodeHighScoreFile(const HighScoreTable& table) {
  uint8_t bytes[HighScoreTable::kBytes];
  table.ToBytes(bytes);
  const std::vector<uint8_t> packed = PackBytes(bytes, sizeof bytes);
  std::vector<uint8_t> file(4 + packed.size());
  PutLe32(file.data(), static_cast<uint32_t>(packed.size()));
  std::copy(packed.begin(), packed.end(), file.begin() + 4);
  return file;
}

bool DecodeHighScoreFile(const uint8_t* data, size_t size,
                         HighScoreTable* table) {
  if (size < 4) return false;
  const uint32_t length = GetLe32(data);
  if (length < 4 || length > size - 4) return false;
  if (PackedSize(data + 4, length) != HighScoreTable::kBytes) return false;
  uint8_t bytes[HighScoreTable::kBytes];
  if (UnpackBytes(data + 4, length, bytes, sizeof bytes) !=
      static_cast<int32_t>(sizeof bytes))
    return false;
  *table = HighScoreTable::FromBytes(bytes);
  return true;
}

bool LoadHighScoreFile(const std::string& path, HighScoreTable* table) {
  std::vector<uint8_t> bytes;
  return ReadRegularFile(path, kLongestHighScoreFile, &bytes) &&
         DecodeHighScoreFile(bytes.data(), bytes.size(), table);
}

bool LoadHighScores() {
  // Scores an older copy kept beside itself still count until the game
  // keeps its own where it writes.
  return LoadHighScoreFile(ResolveKeptNoCase(kHighScoreFile),
                           &high_scores.table);
}

bool SaveHighScores() {
  return WriteFileAtomic(ResolveFileNoCase(ProgramDirectory(), kHighScoreFile),
                         EncodeHighScoreFile(high_scores.table));
}

int OfferScore(HighScoreTable& table, int* naming_entry, int32_t score) {
  if (score <= table.Entry(kHighScoreCount).score) return 0;
  table.Entry(kHighScoreCount).SetName("*");
  table.Entry(kHighScoreCount).score = score;
  // Best first, and among equal scores the older first: the new entry goes
  // below every score it only equals, and entries of one score never swap
  // places when a better one arrives. The new entry is followed through the
  // sort rather than found again by its "*" name, which a loaded file might
  // also hold.
  std::array<int, kHighScoreCount> order;
  for (int i = 0; i < kHighScoreCount; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&table](int a, int b) {
    return table.entries[a].score > table.entries[b].score;
  });
  const HighScoreTable unsorted = table;
  int fresh = 0;
  for (int i = 0; i < kHighScoreCount; ++i) {
    table.entries[i] = unsorted.entries[order[i]];
    if (order[i] == kHighScoreCount - 1) fresh = i + 1;
  }
  table.Entry(fresh).name_length = 0;
  *naming_entry = fresh;
  return fresh;
}

int OfferScore(int32_t score) {
  const int fresh =
      OfferScore(high_scores.table, &high_scores.naming_entry, score);
  if (fresh == 0) return 0;
  // The new entry came in at `fresh`; those below it moved down one place
  // and the tenth dropped out.
  auto& unsaved = high_scores.unsaved;
  for (int i = kHighScoreCount - 1; i >= fresh; --i)
    unsaved[i] = unsaved[i - 1];
  unsaved[fresh - 1] = false;
  return fresh;
}

bool AnyUnsavedScore() {
  for (const bool u : high_scores.unsaved)
    if (u) return true;
  return false;
}

NameKeyResult NameEntryKey(HighScoreTable& table, int* naming_entry,
                           int32_t key) {
  if (*naming_entry < 1 || *naming_entry > kHighScoreCount)
    return NameKeyResult::kIgnored;
  HighScoreEntry& entry = table.Entry(*naming_entry);
  const size_t length = std::min<size_t>(entry.name_length, kHighScoreNameMax);
  int character = -1;
  if (key == vk::kBack) {
    if (length == 0) return NameKeyResult::kIgnored;
    entry.name_length = static_cast<uint8_t>(length - 1);
    return NameKeyResult::kChanged;
  }
  if (key == vk::kReturn) {
    *naming_entry = 0;
    return NameKeyResult::kFinished;
  }
  // Letters come as key codes (each key press also types a character, which
  // is ignored, so a key adds one capital); "-" only as the typed character.
  if (key == vk::kSpace || (key >= '0' && key <= '9') ||
      (key >= 'A' && key <= 'Z'))
    character = key;
  else if (key == kCharEntry + '-')
    character = '-';
  if (character < 0 || length >= kHighScoreNameMax)
    return NameKeyResult::kIgnored;
  entry.name[length] = static_cast<uint8_t>(character);
  entry.name_length = static_cast<uint8_t>(length + 1);
  return NameKeyResult::kChanged;
}

NameKeyResult HandleNamingKey(int32_t key) {
  const int named = high_scores.naming_entry;
  const NameKeyResult result =
      NameEntryKey(high_scores.table, &high_scores.naming_entry, key);
  if (result == NameKeyResult::kFinished) {
    // Enter's own character entry follows its key entry; it must not reach
    // the page that takes over.
    PumpMessages();
    FlushKeys();
    // A full disk or a folder gone: the page must not show the entry as
    // kept when the next start will not find it. A later save that works
    // keeps the whole table, and with it every entry marked before.
    if (SaveHighScores()) {
      high_scores.unsaved.fill(false);
    } else {
      high_scores.unsaved[named - 1] = true;
    }
  }
  return result;
}

}  // namespace qz
