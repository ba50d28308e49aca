/*
 * Checks the resource pack from both ends: looking up and unpacking entries of the built-in pack,
 * and building, reading and damaging packs made in memory. Entries are numbered from 1 in the
 * fixed directory order, and opening one gives a ByteStream with a read position and a failure
 * flag. The BuiltPack fixture holds an image and a view that points into it, so the view has to be
 * taken again whenever the image changes. Failed operations are also checked for leaving their
 * output as it was.
 */
#include "resources/pack.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/lzhuf.hpp"
#include "base/tiles.hpp"
#include "platform/sound.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

// Reads four bytes with the lowest first, so 01 80 00 00 gives 32769. Each byte is widened to
// uint32_t before the shift, which keeps a high top byte out of the sign bit of an int.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
         uint32_t{p[3]} << 24;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(c));
  return u;
}

TEST(BuiltInPack, HoldsTheFixedDirectoryInOrder) {
  ASSERT_EQ(PackEntryCount(), 130);
  EXPECT_EQ(PackEntryName(1), "2SEC-6KHZ.SND");
  EXPECT_EQ(PackEntryName(130), "CONVERTER-14KHZ.SND");
  // Numbers just outside 1 to 130 give an empty name rather than an error.
  EXPECT_EQ(PackEntryName(0), "");
  EXPECT_EQ(PackEntryName(131), "");
  std::set<std::string> names;
  for (int i = 1; i <= 130; ++i) {
    EXPECT_EQ(PackEntryName(i), kPackDirectoryOrder[i - 1]) << i;
    names.insert(PackEntryName(i));
  }
  // A set drops duplicates, so 130 names left means that no name occurs twice.
  EXPECT_EQ(names.size(), 130u);
}

TEST(BuiltInPack, HoldsEveryResourceTheGameAsksForInItsSize) {
  // A tile is an 18-byte TGA header followed by 16 x 16 pixels of 4 bytes: 18 + 1024 = 1042.
  for (int code = 1; code <= kTileCount; ++code)
    EXPECT_EQ(PackEntrySize(std::string(TileName(code)) + ".tga"), 1042)
        << TileName(code);
  for (int sound = 1; sound <= kSoundCount; ++sound) {
    // The sound table names its entries without an extension, so ".snd" is added before the
    // lookup.
    const std::string name(ParseSoundEntry(SoundTableEntry(sound)).name);
    EXPECT_GT(PackEntrySize(name + ".snd"), 0) << name;
  }
  struct Sized {
    const char* name;
    int64_t size;
  };
  // Picture sizes are spelled out as header plus width x height x 4, so a picture stored with
  // other dimensions or another pixel depth shows up here.
  for (const Sized& s :
       {Sized{"mainscreen.tga", 18 + 320 * 240 * 4},
        Sized{"mainscreencipo.tga", 18 + 52 * 19 * 4},
        Sized{"mainscreenszem1.tga", 18 + 40 * 21 * 4},
        Sized{"mainscreenszem2.tga", 18 + 40 * 21 * 4},
        Sized{"mainscreencsill.tga", 18 + 23 * 19 * 4},
        Sized{"vxlogo.tga", 18 + 44 * 30 * 4},
        Sized{"helpframe.tga", 18 + 8 * 8 * 4},
        Sized{"mousepointer.tga", 18 + 10 * 19 * 4},
        Sized{"blockframe.tga", 1042}, Sized{"icon-enemydirleft.tga", 1042},
        Sized{"font.spp", 17434}}) {
    EXPECT_EQ(PackEntrySize(s.name), s.size) << s.name;
  }
}

TEST(BuiltInPack, FindsNamesInAnyCaseAndWithTrailingBlanks) {
  ByteStream reference;
  ASSERT_TRUE(OpenPackEntry("FONT.SPP", &reference));
  EXPECT_EQ(reference.bytes.size(), 17434u);
  for (const char* name : {"font.spp", "Font.Spp", "FONT.SPP"}) {
    SCOPED_TRACE(name);
    ByteStream stream;
    ASSERT_TRUE(OpenPackEntry(name, &stream));
    EXPECT_EQ(stream.bytes, reference.bytes);
    EXPECT_EQ(PackEntrySize(name), 17434);
  }
  // Only case is forgiven. A missing extension, a blank before or after the name, a trailing dot
  // or a different letter finds nothing, and the size is then 0.
  for (const char* name : {"", "font", " font.spp", "font.spp ", "FONT.SPP   ",
                           "font.spp.", "fönt.spp"}) {
    SCOPED_TRACE(name);
    ByteStream stream;
    EXPECT_FALSE(OpenPackEntry(name, &stream));
    EXPECT_EQ(PackEntrySize(name), 0);
  }
}

TEST(BuiltInPack, StreamsOfOneEntryAreIndependent) {
  ByteStream a, b;
  ASSERT_TRUE(OpenPackEntry("04-rock.tga", &a));
  ASSERT_TRUE(OpenPackEntry("04-rock.tga", &b));
  uint8_t header[18];
  ASSERT_TRUE(StreamRead(a, header, sizeof header));
  EXPECT_EQ(a.position, 18u);
  EXPECT_EQ(b.position, 0u);
  EXPECT_EQ(header[12], 16);  // width
  // Each stream owns its bytes: freeing one must neither empty the other nor move its position.
  FreeStream(a);
  EXPECT_TRUE(a.bytes.empty());
  EXPECT_EQ(b.bytes.size(), 1042u);
}

// Entries unpacked ahead hold the same bytes as entries unpacked when
// opened: the first opening of each gets them (case as the directory
// finds it), later ones and entries never asked for unpack as before, and
// what was never opened goes at the end.
TEST(BuiltInPack, EntriesUnpackedAheadAreTheEntriesThemselves) {
  // The list holds a repeated name, a name the pack does not have and a name in mixed case, none
  // of which may upset the others.
  const std::vector<std::string> names = {
      "font.spp", "thememusic4khz-8bit.snd", "no-such-entry", "04-ROCK.tga",
      "font.spp", "mainscreen.tga"};
  // The reference bytes are taken before any prefetch begins, so they come from plain unpacking.
  std::vector<std::vector<uint8_t>> plain;
  for (const char* name : {"font.spp", "04-rock.tga", "mainscreen.tga"}) {
    ByteStream stream;
    ASSERT_TRUE(OpenPackEntry(name, &stream)) << name;
    plain.push_back(stream.bytes);
  }
  // The second round shows that a prefetch can be started again after it was ended.
  for (int round = 0; round < 2; ++round) {
    PrefetchPackEntries(names);
    int k = 0;
    for (const char* name : {"font.spp", "04-rock.tga", "mainscreen.tga"}) {
      for (int again = 0; again < 2; ++again) {
        ByteStream stream;
        ASSERT_TRUE(OpenPackEntry(name, &stream)) << name;
        EXPECT_EQ(stream.bytes, plain[k]) << name << " opening " << again;
      }
      ++k;
    }
    ByteStream missing;
    EXPECT_FALSE(OpenPackEntry("no-such-entry", &missing));
    // "thememusic4khz-8bit.snd" is left unopened: ending (or starting afresh,
    // in the second round's start) lets it go.
    EndPackPrefetch();
  }
  ByteStream after;
  ASSERT_TRUE(OpenPackEntry("font.spp", &after));
  EXPECT_EQ(after.bytes, plain[0]);
}

TEST(ByteStreamRead, ARefusedReadChangesNothingButIsRemembered) {
  // The fields are the position, the bytes and the failure flag. With 3 of 5 bytes read, asking
  // for 3 more is refused as a whole: no partial copy is made, so out[3] keeps its 9. The flag
  // stays set but does not block later reads that fit.
  ByteStream stream{0, {1, 2, 3, 4, 5}, false};
  uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_TRUE(StreamRead(stream, out, 3));
  EXPECT_EQ(stream.position, 3u);
  EXPECT_FALSE(StreamRead(stream, out + 3, 3));
  EXPECT_TRUE(stream.failed);
  EXPECT_EQ(stream.position, 3u);
  EXPECT_EQ(out[3], 9);
  EXPECT_TRUE(StreamRead(stream, out + 3, 2));  // up to the very end is fine
  EXPECT_EQ(out[4], 5);
  EXPECT_FALSE(StreamSkip(stream, 1));
  // Reading zero bytes at the very end is no failure, while skipping one byte there is.
  EXPECT_TRUE(StreamRead(stream, out, 0));
  EXPECT_EQ(stream.position, 5u);
}

TEST(ByteStreamRead, ReadsWholeFiles) {
  testing::TempFolder folder;
  folder.Write("empty.tga", {});
  folder.Write("three.tga", {7, 8, 9});
  // The stream starts out used and failed, so a successful read has to reset the position and the
  // flag as well as replace the bytes.
  ByteStream stream{5, {1}, true};
  ASSERT_TRUE(ReadFileStream(folder.File("empty.tga"), &stream, 1042));
  EXPECT_TRUE(stream.bytes.empty());
  EXPECT_EQ(stream.position, 0u);
  EXPECT_FALSE(stream.failed);
  ASSERT_TRUE(ReadFileStream(folder.File("three.tga"), &stream, 1042));
  EXPECT_EQ(stream.bytes, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_FALSE(ReadFileStream(folder.File("missing.tga"), &stream, 1042));
  EXPECT_FALSE(ReadFileStream(folder.Dir(), &stream, 1042));  // a folder
  // Both failed reads leave the three bytes of the previous file in place.
  EXPECT_EQ(stream.bytes.size(), 3u);
}

// A pack of our own making, for the shapes the built-in one may not have.
class BuiltPack : public ::testing::Test {
 protected:
  // Gives every directory name a one-byte content, the first character of the name. Each call
  // returns a fresh list, so a test can change single entries and still have a complete, valid
  // pack around them.
  static std::vector<PackSource> Sources() {
    std::vector<PackSource> sources;
    for (std::string_view name : kPackDirectoryOrder)
      sources.push_back({std::string(name), {static_cast<uint8_t>(name[0])}});
    return sources;
  }
  // Gives 0, 1, 2, 4, 5, 7 and so on, a pattern that repeats every 1280 bytes. It has to compress
  // well, because the builder refuses chunks that do not.
  static std::vector<uint8_t> Counting(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<uint8_t>(i * 7 / 5);
    return bytes;
  }
  // The view keeps a pointer into image_ and does not copy it. A failed assertion here returns
  // from this helper only, not from the test that called it.
  void Build(std::vector<PackSource> sources) {
    std::string error;
    ASSERT_TRUE(BuildPackImage(sources, &image_, &error)) << error;
    view_ = {image_.data(), image_.size()};
  }
  // The unpacked size of each chunk of entry `index`.
  std::vector<uint32_t> Chunks(int index) {
    // An entry's directory record keeps the unpacked size at byte 68 and the data offset at byte
    // 72, counted from the end of the directory. Each chunk is a 4-byte packed length followed by
    // that many packed bytes, so the walk advances by 4 + length until the chunk sizes have used
    // up the entry size.
    const uint8_t* record = image_.data() + (index - 1) * kPackEntryBytes;
    size_t at = kPackDirectoryBytes + Le32(record + 72);
    uint32_t left = Le32(record + 68);
    std::vector<uint32_t> chunks;
    while (left > 0) {
      const uint32_t length = Le32(&image_[at]);
      EXPECT_LE(length, kPackChunkBytes);
      chunks.push_back(PackedSize(&image_[at + 4], length));
      left -= chunks.back();
      at += 4 + length;
    }
    return chunks;
  }
  std::vector<uint8_t> image_;
  PackView view_;
};

TEST_F(BuiltPack, SplitsEntriesIntoChunksOf32768) {
  auto sources = Sources();
  // The sizes sit around the chunk limit: 32768 fills one chunk, one byte more opens a second,
  // nothing needs none, and 83621 is two full chunks and 18085.
  sources[0].bytes = Counting(32768);
  sources[1].bytes = Counting(32769);
  sources[2].bytes = {};
  sources[3].bytes = Counting(83621);
  Build(sources);
  EXPECT_EQ(Chunks(1), std::vector<uint32_t>{32768});
  EXPECT_EQ(Chunks(2), (std::vector<uint32_t>{32768, 1}));
  EXPECT_EQ(Chunks(3), std::vector<uint32_t>{});
  EXPECT_EQ(Chunks(4), (std::vector<uint32_t>{32768, 32768, 18085}));
  for (int i = 1; i <= 130; ++i) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(UnpackPackEntry(view_, i, &out)) << i;
    EXPECT_EQ(out, sources[i - 1].bytes) << i;
    EXPECT_EQ(PackViewEntrySize(view_, i), sources[i - 1].bytes.size());
  }
  // Entries follow one another in directory order.
  const uint8_t* last = image_.data() + 129 * kPackEntryBytes;
  // Entry 129 holds one byte and so takes up room, which makes the offset of entry 130 strictly
  // larger.
  EXPECT_GT(Le32(last + 72), Le32(last - kPackEntryBytes + 72));
  EXPECT_EQ(FindPackEntry(view_, Upper(kPackDirectoryOrder[3])), 4);
}

TEST_F(BuiltPack, RefusesWhatBreaksTheFormat) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<PackSource>&);
  };
  // Each case spoils one thing in an otherwise valid set of sources. The random bytes come from a
  // fixed seed, so they are the same in every run.
  const Case cases[] = {
      {"too few", [](std::vector<PackSource>& s) { s.pop_back(); }},
      {"lower case",
       [](std::vector<PackSource>& s) { s[5].name = "01-exit1.tga"; }},
      {"trailing blank", [](std::vector<PackSource>& s) { s[5].name += " "; }},
      {"empty name", [](std::vector<PackSource>& s) { s[5].name = ""; }},
      {"68 characters",
       [](std::vector<PackSource>& s) { s[5].name = std::string(68, 'A'); }},
      {"twice", [](std::vector<PackSource>& s) { s[6].name = s[5].name; }},
      {"incompressible chunk",
       [](std::vector<PackSource>& s) {
         std::mt19937 random(7);
         s[9].bytes.resize(40000);
         for (uint8_t& b : s[9].bytes) b = static_cast<uint8_t>(random());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto sources = Sources();
    c.spoil(sources);
    // The image starts with a known byte to show that a refused build does not touch it.
    std::vector<uint8_t> image = {1};
    std::string error;
    EXPECT_FALSE(BuildPackImage(sources, &image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image, std::vector<uint8_t>{1});
  }
  auto sources = Sources();
  sources[5].name = std::string(67, 'A');  // the longest a name may be
  Build(sources);
  EXPECT_EQ(PackViewEntryName(view_, 6), std::string(67, 'A'));
}

TEST_F(BuiltPack, ADamagedPackIsRefusedEntryByEntry) {
  auto sources = Sources();
  sources[0].bytes = Counting(40000);
  Build(sources);
  const std::vector<uint8_t> good = image_;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // The record of entry 1 starts at byte 0 of the image, so 68 and 72 below are its size and
  // offset. Its first chunk starts right behind the directory, with the packed data 4 bytes
  // further on.
  const size_t first_chunk = kPackDirectoryBytes;
  for (const Case& c :
       {Case{"offset beyond the blob", 72, 0x7FFFFFFF},
        Case{"size beyond its chunks", 68, 90000},
        Case{"chunk longer than 32768", first_chunk, 32769},
        Case{"chunk beyond the blob", first_chunk, 32768},
        Case{"chunk that unpacks to nothing", first_chunk + 4, 0}}) {
    SCOPED_TRACE(c.what);
    image_ = good;
    for (int i = 0; i < 4; ++i)
      image_[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    // A length of 32768 is within the limit by itself, so the image is also cut to 100 bytes after
    // the directory to make the chunk run past the end.
    if (std::string_view(c.what) == "chunk beyond the blob")
      image_.resize(first_chunk + 100);
    view_ = {image_.data(), image_.size()};
    std::vector<uint8_t> out = {42};
    EXPECT_FALSE(UnpackPackEntry(view_, 1, &out));
    EXPECT_EQ(out, std::vector<uint8_t>{42});
  }
  std::vector<uint8_t> out;
  EXPECT_FALSE(UnpackPackEntry(view_, 0, &out));
  EXPECT_FALSE(UnpackPackEntry(view_, 131, &out));
  // One byte short of a whole directory counts as a pack with no entries.
  EXPECT_EQ(PackViewCount({good.data(), kPackDirectoryBytes - 1}), 0);
}

}  // namespace
}  // namespace qz
