/*
 * Takes the high-score table from its default names through the offer of a score and the typing of
 * a name to the packed file and back. OfferScore comes first: it makes room in the table and sets
 * the naming index, which tells the key handler which entry to write to until Enter puts it back
 * to 0. The table tests pass their own table and index, while the HighScoreFile fixture resets the
 * global high_scores and points the program directory at a temporary folder before each test.
 */
#include "frontend/high_scores.hpp"

#include <gtest/gtest.h>

#include "base/lzhuf.hpp"
#include "platform/files.hpp"
#include "platform/window.hpp"
#include "temp_folder.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

using testing::TempFolder;

// Fills entries from 1 on; the others keep the defaults, so TableOf({50}) is 50 followed by nine
// zeros.
HighScoreTable TableOf(std::initializer_list<int32_t> scores) {
  HighScoreTable table;
  SetDefaultHighScoreNames(table);
  int i = 1;
  for (int32_t s : scores) table.Entry(i++).score = s;
  return table;
}

std::vector<int32_t> Scores(const HighScoreTable& t) {
  std::vector<int32_t> s;
  for (const auto& e : t.entries) s.push_back(e.score);
  return s;
}

TEST(HighScoreTable, StartsWithTheGamesNames) {
  HighScoreTable table;
  SetDefaultHighScoreNames(table);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(table.Entry(i).Name(), i % 2 ? "QUARVEL" : " ZINT") << i;
    EXPECT_EQ(table.Entry(i).score, 0);
  }
  uint8_t bytes[160];
  table.ToBytes(bytes);
  // An entry takes 16 bytes and starts with the length of its name, so entry 2 has its length at
  // 16 and its leading blank at 17.
  EXPECT_EQ(bytes[16], 5);  // " ZINT"
  EXPECT_EQ(bytes[17], ' ');
  // In entry 1 the length and eight name characters fill bytes 0 to 8, which puts the three spare
  // bytes at 9 to 11. They are unsigned, so a sum of 0 means that each is 0.
  EXPECT_EQ(bytes[9] + bytes[10] + bytes[11], 0);
}

TEST(ScoreOffer, OnlyAScoreAboveTheTenthEnters) {
  struct Case {
    const char* what;
    std::initializer_list<int32_t> table;
    int32_t score;
    int entry;  // 0: did not enter
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {"equal to the tenth",
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       5,
       0,
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}},
      {"one above the tenth",
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       6,
       10,
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 6}},
      {"below an equal score",
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       50,
       6,
       {90, 80, 70, 60, 50, 50, 40, 30, 20, 10}},
      {"the best",
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       1000,
       1,
       {1000, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
      {"first point on a fresh table",
       {},
       1,
       1,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"nothing on a fresh table", {}, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HighScoreTable table = TableOf(c.table);
    const HighScoreTable before = table;
    int naming = 0;
    EXPECT_EQ(OfferScore(table, &naming, c.score), c.entry);
    EXPECT_EQ(naming, c.entry);
    EXPECT_EQ(Scores(table), c.after);
    if (c.entry == 0) {
      EXPECT_EQ(table, before);
    } else {
      // An entry that has just been made reads as nameless until keys arrive.
      EXPECT_EQ(table.Entry(c.entry).Name(), "");
    }
  }
}

TEST(ScoreOffer, ALaterEqualScoreGoesBelowTheEarlierAndNamesMoveWithScores) {
  HighScoreTable table = TableOf({});
  int naming = 0;
  ASSERT_EQ(OfferScore(table, &naming, 300), 1);
  table.Entry(1).SetName("FIRST");
  ASSERT_EQ(OfferScore(table, &naming, 300), 2);
  table.Entry(2).SetName("SECOND");
  // 500 pushes both 300s down one place. After three insertions the default name that began at
  // entry 1 stands at 4.
  ASSERT_EQ(OfferScore(table, &naming, 500), 1);
  EXPECT_EQ(table.Entry(2).Name(), "FIRST");
  EXPECT_EQ(table.Entry(3).Name(), "SECOND");
  EXPECT_EQ(table.Entry(4).Name(), "QUARVEL");
  // A "*" a loaded file happens to hold is not mistaken for the new entry.
  table.Entry(9).SetName("*");
  // The scores are now 500, 300, 300 and zeros, so 400 goes in at 2 and the "*" moves from 9 to
  // 10.
  ASSERT_EQ(OfferScore(table, &naming, 400), 2);
  EXPECT_EQ(table.Entry(10).Name(), "*");
}

TEST(NameEntry, KeysBuildTheName) {
  // A typed character arrives as kCharEntry plus its code, a key as its bare code. The two must
  // stay apart, or one press of a letter would enter it twice.
  constexpr int kChar = kCharEntry;
  struct Case {
    const char* what;
    std::vector<int32_t> keys;
    std::string name;
  };
  const Case cases[] = {
      {"letters, digits and blank", {'A', 'B', vk::kSpace, '7'}, "AB 7"},
      {"typed characters are not keys",
       {kChar + 'a', kChar + 'A', kChar + '7'},
       ""},
      {"minus only as a character", {'Q', 0xBD, kChar + '-', 'Z'}, "Q-Z"},
      {"nine letters keep eight",
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'},
       "ABCDEFGH"},
      {"backspace", {'A', 'B', vk::kBack, 'C'}, "AC"},
      {"backspace on nothing", {vk::kBack, vk::kBack, 'A'}, "A"},
      {"Esc and others",
       {vk::kEscape, vk::kLeft, vk::kF1, 'a', kChar + vk::kBack, 'X'},
       "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HighScoreTable table = TableOf({50});
    int naming = 0;
    ASSERT_EQ(OfferScore(table, &naming, 60), 1);
    for (int32_t key : c.keys) NameEntryKey(table, &naming, key);
    EXPECT_EQ(table.Entry(1).Name(), c.name);
    // None of the keys above, Esc included, ends the naming; that takes Enter.
    EXPECT_EQ(naming, 1);
    EXPECT_EQ(NameEntryKey(table, &naming, vk::kReturn),
              NameKeyResult::kFinished);
    EXPECT_EQ(naming, 0);
    EXPECT_EQ(table.Entry(1).Name(), c.name);
    EXPECT_EQ(NameEntryKey(table, &naming, 'A'), NameKeyResult::kIgnored);
  }
}

class HighScoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramDirectory(folder_.Dir());
    // The global outlives a test, so the table and naming index of the test before are cleared
    // here.
    high_scores = HighScores{};
    SetDefaultHighScoreNames(high_scores.table);
  }
  TempFolder folder_;
};

TEST_F(HighScoreFile, SavesAndLoadsTheSame160Bytes) {
  HighScoreTable table = TableOf({9000, 800, 70, 6});
  table.Entry(2).SetName("AB");  // " ZINT" leaves "INT" behind the name
  table.Entry(3).spare = {1, 2, 3};
  table.Entry(4).score = -1;
  high_scores.table = table;
  ASSERT_TRUE(SaveHighScores());
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"High.scr"});
  const auto file = folder_.Read("High.scr");
  EXPECT_EQ(file, EncodeHighScoreFile(table));
  // Emptied so that the bytes compared below can come from the file alone.
  high_scores.table = HighScoreTable{};
  ASSERT_TRUE(LoadHighScores());
  uint8_t a[160], b[160];
  high_scores.table.ToBytes(a);
  table.ToBytes(b);
  // Compared as bytes, because Name() stops at the stored length and would not show the letters
  // left behind it.
  EXPECT_EQ(std::vector<uint8_t>(a, a + 160), std::vector<uint8_t>(b, b + 160));
  // Entry 2 starts at 16; "AB" covers 17 and 18, and the old "I" is still at 19.
  EXPECT_EQ(a[16 + 3], 'I');
}

TEST_F(HighScoreFile, UsesAnExistingFileOfAnyCase) {
  high_scores.table.Entry(1).score = 77;
  folder_.Write("high.scr", EncodeHighScoreFile(high_scores.table));
  high_scores.table.Entry(1).score = 0;
  ASSERT_TRUE(LoadHighScores());
  EXPECT_EQ(high_scores.table.Entry(1).score, 77);
  high_scores.table.Entry(1).score = 78;
  // The save has to reuse the name found on disk; otherwise a case-sensitive file system would end
  // up with two files.
  ASSERT_TRUE(SaveHighScores());
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"high.scr"});
}

TEST_F(HighScoreFile, ADamagedFileLeavesTheTableAsItWas) {
  const HighScoreTable before = high_scores.table;
  // Builds a file whose length field is right, low byte first, so that the unpacked size is the
  // one thing wrong with it.
  auto packed_of = [](size_t size) {
    std::vector<uint8_t> table(size, 1);
    auto packed = PackBytes(table.data(), table.size());
    std::vector<uint8_t> file(4 + packed.size());
    file[0] = static_cast<uint8_t>(packed.size());
    file[1] = static_cast<uint8_t>(packed.size() >> 8);
    std::copy(packed.begin(), packed.end(), file.begin() + 4);
    return file;
  };
  auto long_length = EncodeHighScoreFile(TableOf({5}));
  // The length now claims one byte more than follows it.
  long_length[0] += 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"three bytes", {4, 0, 0}},
      {"L is 0", {0, 0, 0, 0}},
      {"L beyond the file", long_length},
      {"159 bytes packed", packed_of(159)},
      {"161 bytes packed", packed_of(161)},
      {"a whole episode packed", packed_of(62240)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("High.scr", c.bytes);
    EXPECT_FALSE(LoadHighScores());
    EXPECT_EQ(high_scores.table, before);
  }
  std::filesystem::remove(folder_.path / "High.scr");
  EXPECT_FALSE(LoadHighScores());
  EXPECT_EQ(high_scores.table, before);

  const auto good = EncodeHighScoreFile(TableOf({123456, 99}));
  // Each shorter prefix, the empty one included, must be refused without touching the table.
  for (size_t length = 0; length < good.size(); ++length) {
    HighScoreTable table = before;
    EXPECT_FALSE(DecodeHighScoreFile(good.data(), length, &table)) << length;
    EXPECT_EQ(table, before);
  }
  for (size_t i = 0; i < good.size(); ++i) {
    auto bad = good;
    bad[i] ^= 0xFF;
    HighScoreTable table = before;
    // A changed byte may still unpack to a full table, so success is allowed here; what counts is
    // that a refusal leaves the table alone.
    if (!DecodeHighScoreFile(bad.data(), bad.size(), &table)) {
      EXPECT_EQ(table, before) << i;
    }
  }
}

TEST_F(HighScoreFile, EnterEndsTheNameAndSavesIt) {
  testing::ScopedHeadlessHost host;
  ASSERT_EQ(OfferScore(4321), 1);
  for (int32_t key : {'Z', 'O', 'E'}) HandleNamingKey(key);
  EXPECT_TRUE(folder_.Names().empty());  // nothing is saved while typing
  EXPECT_EQ(HandleNamingKey(vk::kReturn), NameKeyResult::kFinished);
  EXPECT_EQ(high_scores.naming_entry, 0);
  EXPECT_FALSE(KeyAvailable());
  // Cleared so that the name and score below must come from the file Enter wrote.
  high_scores.table = HighScoreTable{};
  ASSERT_TRUE(LoadHighScores());
  EXPECT_EQ(high_scores.table.Entry(1).Name(), "ZOE");
  EXPECT_EQ(high_scores.table.Entry(1).score, 4321);
}

TEST_F(HighScoreFile, AFailedSaveKeepsTheOldFileAndTheNewEntry) {
  ASSERT_TRUE(SaveHighScores());
  const auto old = folder_.Read("High.scr");
  high_scores.table.Entry(1).score = 10;
  FailAtomicWritesAt(AtomicWriteStep::kRename);
  EXPECT_FALSE(SaveHighScores());
  // Switched off again, so that writes in later tests do not fail as well.
  FailAtomicWritesAt(AtomicWriteStep::kNone);
  EXPECT_EQ(folder_.Read("High.scr"), old);
  EXPECT_EQ(high_scores.table.Entry(1).score, 10);
}

}  // namespace
}  // namespace qz
