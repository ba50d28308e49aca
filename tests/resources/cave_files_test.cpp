/*
 * Checks that episode and cave files are written, read back and refused as they should be, in
 * memory, on disk and from the pack. The episode tests share a fixture that points the program
 * directory at a temporary folder and fills the global episode with marked caves, so a refused
 * load can be shown to have changed nothing. Bad files are mostly built from a signature, a length
 * and a packed stream with one part spoiled. The cave file tests use records of their own and pass
 * paths instead of bare names.
 */
#include "resources/cave_files.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "base/lzhuf.hpp"
#include "platform/files.hpp"
#include "resources/pack.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

using testing::TempFolder;

// The two-digit names drop the A and so still have eight characters before the dot. There is no
// number 9, so the list cannot be made by counting.
constexpr const char* kInternalEpisodes[] = {
    "QUARVEL1.EPI", "QUARVEL2.EPI", "QUARVEL3.EPI", "QUARVEL4.EPI",
    "QUARVEL5.EPI", "QUARVEL6.EPI", "QUARVEL7.EPI", "QUARVEL8.EPI",
    "QURVEL10.EPI", "QURVEL11.EPI"};

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Appends the lowest byte first, the order of the length field in these files: 10000 (0x2710)
// becomes 10 27 00 00.
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// signature + L + a packed stream of `content_size` bytes
std::vector<uint8_t> FileOf(const std::string& signature, size_t content_size) {
  // The content is one repeated tile code, so what sets a case apart is its signature or its
  // unpacked size, not a strange cell.
  std::vector<uint8_t> content(content_size, tile::kSand);
  const auto packed = PackBytes(content.data(), content.size());
  auto file = Bytes(signature);
  PutLe32(file, static_cast<uint32_t>(packed.size()));
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// An episode that tells its caves apart, so a mixed-up load shows.
Episode MarkedEpisode() {
  Episode e;
  for (int c = 1; c <= kCaveCount; ++c) {
    CaveRecord& r = e.Cave(c);
    r = DefaultCaveRecord();
    r.time = 100 + c;
    r.diamonds_needed = c;
    r.color_scheme = 0x010b08;
    r.width = 20 + c;
    // Heights run from 14 to 18 and repeat every five caves, while time, width and diamonds keep
    // neighbouring caves apart.
    r.height = 14 + c % 5;
    r.slime_permeability = -c;  // any value survives: nothing is range-checked
    // The code runs from 239 to 247: cave 8 gets 247 and cave 9 starts again at 239.
    r.map[CellIndex(5, 5)] = static_cast<uint8_t>(239 + c % 9);
    r.map[kPlaneSize - 1] = static_cast<uint8_t>(c);  // beyond the cave
  }
  return e;
}

class EpisodeFiles : public ::testing::Test {
 protected:
  // LoadEpisode writes into the global `episode`, so every test starts by setting it to the same
  // marked caves, and no test sees what an earlier one loaded.
  void SetUp() override {
    SetProgramDirectory(folder_.Dir());
    before_ = MarkedEpisode();
    episode = before_;
  }
  TempFolder folder_;
  Episode before_;
};

TEST_F(EpisodeFiles, EveryInternalEpisodeLoadsAndIsStoredAsWeWriteIt) {
  for (const char* name : kInternalEpisodes) {
    SCOPED_TRACE(name);
    // Reset before each name, or the inequality below could be met by the episode loaded in the
    // previous round.
    episode = before_;
    // The leading * asks for an entry of the pack instead of a file in the folder. An empty status
    // means success.
    EXPECT_EQ(LoadEpisode(std::string("*") + name), "");
    EXPECT_NE(episode, before_);
    ByteStream entry;
    ASSERT_TRUE(OpenPackEntry(name, &entry));
    // 16 signature bytes, 4 of length and at least 4 of stream. The reads below index into these,
    // so a shorter entry has to end the test here.
    ASSERT_GE(entry.bytes.size(), 24u);
    uint32_t length;
    // Copied in the host's byte order, so the comparison takes a little-endian machine for
    // granted.
    std::memcpy(&length, &entry.bytes[16], 4);
    EXPECT_EQ(length, entry.bytes.size() - 20);
    EXPECT_EQ(PackedSize(&entry.bytes[20], length), Episode::kBytes);
    EXPECT_EQ(std::memcmp(entry.bytes.data(), kEpisodeSignature, 16), 0);
    // Packing the loaded episode again gives the stored bytes exactly.
    EXPECT_EQ(EncodeEpisodeFile(episode), entry.bytes);
  }
}

TEST_F(EpisodeFiles, RefusedFilesLeaveTheEpisodeAsItWas) {
  auto long_stream = FileOf(kEpisodeSignature, Episode::kBytes);
  long_stream.pop_back();  // L now larger than the rest
  // The length says 3 and three bytes do follow, so nothing is cut short: the refusal must come
  // from the length being under 4, and is kWrongFormat, not kFailed.
  auto tiny_stream = Bytes(kEpisodeSignature);
  PutLe32(tiny_stream, 3);
  tiny_stream.insert(tiny_stream.end(), {0xA0, 0xF3, 0x00});
  auto short_header = Bytes(kEpisodeSignature);
  // 16 + 3 = 19 bytes, one short of a whole header.
  short_header.insert(short_header.end(), {0x10, 0x27, 0x00});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* status;
  };
  // The two refusals differ: kFailed is for a file that ends too early or cannot be read,
  // kWrongFormat for one whose bytes are there but wrong. The signature is judged as soon as its
  // 16 bytes exist, so 16 bytes of plain text are a wrong format, while a right signature with
  // nothing after it has failed.
  const Case cases[] = {
      {"another signature", FileOf("QUARVELZINTEPIS2", Episode::kBytes),
       kWrongFormat},
      {"lower-case signature", FileOf("quarvelzintepis1", Episode::kBytes),
       kWrongFormat},
      {"a cave file", FileOf(kCaveSignature, CaveRecord::kBytes), kWrongFormat},
      {"one cave's worth", FileOf(kEpisodeSignature, CaveRecord::kBytes),
       kWrongFormat},
      {"one byte too many", FileOf(kEpisodeSignature, Episode::kBytes + 1),
       kWrongFormat},
      {"an empty stream", FileOf(kEpisodeSignature, 0), kWrongFormat},
      {"L below 4", tiny_stream, kWrongFormat},
      {"16 bytes of text", Bytes("just some text.."), kWrongFormat},
      {"empty file", {}, kFailed},
      {"15 bytes of the signature", Bytes("QUARVELZINTEPIS"), kFailed},
      {"signature only", Bytes(kEpisodeSignature), kFailed},
      {"19 bytes", short_header, kFailed},
      {"L larger than the rest", long_stream, kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("BAD.EPI", c.bytes);
    EXPECT_EQ(LoadEpisode("BAD.EPI"), c.status);
    EXPECT_EQ(episode, before_);
  }
  EXPECT_EQ(LoadEpisode("MISSING.EPI"), kFailed);
  // The name exists but is a folder, which must count as unreadable just like a missing file.
  std::filesystem::create_directory(folder_.path / "FOLDER.EPI");
  EXPECT_EQ(LoadEpisode("FOLDER.EPI"), kFailed);
  EXPECT_EQ(LoadEpisode("*NOSUCH.EPI"), kFailed);
  EXPECT_EQ(LoadEpisode("*FONT.SPP"),
            kWrongFormat);  // in the pack, not an episode
  EXPECT_EQ(episode, before_);
}

TEST_F(EpisodeFiles, SavedEpisodesLoadBackIdentically) {
  // Saving takes a full path, while LoadEpisode below takes a bare name and looks in the program
  // directory.
  ASSERT_TRUE(SaveEpisodeFile(folder_.File("TEST.EPI"), before_));
  const auto file = folder_.Read("TEST.EPI");
  EXPECT_EQ(file, EncodeEpisodeFile(before_));
  uint32_t length;
  std::memcpy(&length, &file[16], 4);
  EXPECT_EQ(file.size(), 20 + length);
  // Emptied first, so a match can only come from the load.
  episode = Episode{};
  EXPECT_EQ(LoadEpisode("test.epi"), "");  // any case finds it
  // Compared as serialised bytes, so the result does not rest on Episode's own equality operator.
  std::vector<uint8_t> a(Episode::kBytes), b(Episode::kBytes);
  episode.ToBytes(a.data());
  before_.ToBytes(b.data());
  EXPECT_EQ(a, b);

  CaveRecord cave;
  ASSERT_TRUE(SaveCaveFile(folder_.File("ONE.LEV"), before_.Cave(7)));
  EXPECT_EQ(LoadCaveFile(folder_.File("ONE.LEV"), &cave), "");
  EXPECT_EQ(cave, before_.Cave(7));
}

TEST_F(EpisodeFiles, AFailedSaveKeepsThePreviousFile) {
  ASSERT_TRUE(SaveEpisodeFile(folder_.File("KEEP.EPI"), before_));
  const auto old = folder_.Read("KEEP.EPI");
  // The failure stays switched on for both saves below, and strikes when the new file would take
  // the old one's name.
  FailAtomicWritesAt(AtomicWriteStep::kRename);
  EXPECT_FALSE(SaveEpisodeFile(folder_.File("KEEP.EPI"), Episode{}));
  EXPECT_FALSE(SaveCaveFile(folder_.File("KEEP.LEV"), CaveRecord{}));
  // The switch is global. Left on, it would make the saves of later tests fail.
  FailAtomicWritesAt(AtomicWriteStep::kNone);
  EXPECT_EQ(folder_.Read("KEEP.EPI"), old);
  // KEEP.EPI must be alone: no half-finished temporary file and no KEEP.LEV may stay behind.
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"KEEP.EPI"});
}

// No checksum guards the stream, so a damaged byte may still load; what must
// hold is that nothing crashes, a refused file changes nothing, and a file
// cut short is always refused.
TEST_F(EpisodeFiles, DamagedFilesNeverCrashAndNeverHalfLoad) {
  const auto good = EncodeEpisodeFile(before_);
  for (size_t i = 0; i < good.size(); ++i) {
    auto bad = good;
    // Flipping all eight bits changes the byte whatever it was.
    bad[i] ^= 0xFF;
    Episode target = before_;
    const std::string status =
        DecodeEpisodeFile(bad.data(), bad.size(), &target);
    if (!status.empty()) {
      EXPECT_TRUE(status == kWrongFormat || status == kFailed) << i;
      EXPECT_EQ(target, before_) << "byte " << i;
    }
    // The first 16 bytes are the signature, where no damage can be tolerated. Later bytes may
    // still decode to a different episode.
    if (i < 16) {
      EXPECT_EQ(status, kWrongFormat) << i;
    }
  }
  // The signature is intact in these prefixes as far as it goes, so even lengths 16 to 19 are a
  // cut file and not a wrong format.
  for (size_t length = 0; length < good.size(); ++length) {
    Episode target = before_;
    EXPECT_EQ(DecodeEpisodeFile(good.data(), length, &target), kFailed)
        << length;
    EXPECT_EQ(target, before_);
  }
  // The same through the disk, at a few lengths.
  for (size_t length :
       {size_t{0}, size_t{15}, size_t{19}, size_t{20}, good.size() - 1}) {
    // The lengths sit at the edges: nothing, one byte short of the signature, one short of the
    // header, a header without stream, and one byte missing at the end.
    folder_.Write("CUT.EPI",
                  std::vector<uint8_t>(good.begin(), good.begin() + length));
    EXPECT_EQ(LoadEpisode("CUT.EPI"), kFailed) << length;
    EXPECT_EQ(episode, before_);
  }
}

TEST(CaveFiles, TheReaderTakesOnlyWholeCaveFiles) {
  TempFolder folder;
  const CaveRecord before = MarkedEpisode().Cave(3);
  const auto good = EncodeCaveFile(before);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* status;
  };
  const Case cases[] = {
      {"an episode file", FileOf(kEpisodeSignature, Episode::kBytes),
       kWrongFormat},
      {"an episode's signature", FileOf(kEpisodeSignature, CaveRecord::kBytes),
       kWrongFormat},
      {"too small a record", FileOf(kCaveSignature, CaveRecord::kBytes - 1),
       kWrongFormat},
      {"lower-case signature", FileOf("quarvelzintcave1", CaveRecord::kBytes),
       kWrongFormat},
      {"cut short", {good.begin(), good.end() - 1}, kFailed},
      {"empty", {}, kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("X.LEV", c.bytes);
    CaveRecord record = before;
    EXPECT_EQ(LoadCaveFile(folder.File("X.LEV"), &record), c.status);
    EXPECT_EQ(record, before);
  }
  // Every single damaged byte, and every shorter length.
  for (size_t i = 0; i < good.size(); ++i) {
    auto bad = good;
    bad[i] ^= 0x5A;
    CaveRecord record = before;
    // An empty status means the damaged file was accepted, and then the record may rightly differ.
    if (!DecodeCaveFile(bad.data(), bad.size(), &record).empty()) {
      EXPECT_EQ(record, before) << i;
    }
    // Set again because an accepted damaged file may just have overwritten it.
    record = before;
    EXPECT_EQ(DecodeCaveFile(good.data(), i, &record), kFailed) << i;
    EXPECT_EQ(record, before);
  }
  CaveRecord record;
  EXPECT_EQ(LoadCaveFile(folder.File("NONE.LEV"), &record), kFailed);
}

TEST(CaveFiles, TheDefaultCaveIsTheBoxTheGameStartsWith) {
  const CaveRecord cave = DefaultCaveRecord();
  EXPECT_EQ(cave.time, 120);
  EXPECT_EQ(cave.diamonds_needed, 1);
  EXPECT_EQ(cave.diamond_points, 5);
  EXPECT_EQ(cave.color_scheme, 1);
  EXPECT_EQ(cave.width, 20);
  EXPECT_EQ(cave.height, 14);
  EXPECT_EQ(cave.amoeba_time + cave.magic_wall_time + cave.slime_permeability +
                cave.bonus_points,
            0);
  int counts[256] = {};
  for (uint8_t code : cave.map) ++counts[code];
  // Top and bottom rows take 2 x 20 cells and the sides 2 x 12 without the corners, 64 in all. The
  // inside is 18 x 12 = 216 cells, less hero, diamond and exit: 213 of sand.
  EXPECT_EQ(counts[tile::kBlock], 2 * 20 + 2 * 12);
  EXPECT_EQ(counts[tile::kSand], 18 * 12 - 3);
  EXPECT_EQ(counts[0], kPlaneSize - 20 * 14);
  EXPECT_EQ(cave.map[CellIndex(3, 3)], tile::kHero);
  EXPECT_EQ(cave.map[CellIndex(4, 3)], tile::kDiamond);
  EXPECT_EQ(cave.map[CellIndex(18, 12)], tile::kExit);
  // Cells count from 1, so (20, 14) is the last corner of the wall and (21, 1) is already outside
  // the cave, where the plane stays 0.
  EXPECT_EQ(cave.map[CellIndex(20, 14)], tile::kBlock);
  EXPECT_EQ(cave.map[CellIndex(21, 1)], 0);
}

}  // namespace
}  // namespace qz
