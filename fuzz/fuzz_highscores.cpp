// "High.scr" may be damaged by anything; the table must survive it whole,
// and whatever loads must save back as it was and take a new name safely.

#include <cstdint>

#include "frontend/high_scores.hpp"
#include "fuzz_target.hpp"
#include "platform/window.hpp"

namespace qz::fuzz {

inline const char* CheckHighScoreFile(const uint8_t* data, size_t size) {
  static const HighScoreTable kBefore = [] {
    HighScoreTable t;
    SetDefaultHighScoreNames(t);
    return t;
  }();
  HighScoreTable table = kBefore;
  if (!DecodeHighScoreFile(data, size, &table))
    return table == kBefore ? nullptr : "a refused file changed the table";
  const auto again = EncodeHighScoreFile(table);
  HighScoreTable reloaded;
  if (!DecodeHighScoreFile(again.data(), again.size(), &reloaded) ||
      !(reloaded == table))
    return "a loaded table does not save back as it was";
  int naming = 0;
  if (OfferScore(table, &naming, INT32_MAX) != 1 || naming != 1)
    return "the best score did not take the first entry";
  for (int32_t key : {int32_t{'A'}, 0x08, 0x08, kCharEntry + '-', 0x20, 0x0D})
    NameEntryKey(table, &naming, key);
  if (naming != 0 || table.Entry(1).Name() != "- ")
    return "the typed name came out wrong";
  return nullptr;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckHighScoreFile)
