#include "base/lzhuf.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/lzhuf_samples.hpp"

namespace qz {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::MixedBlock;
using testing::RandomBlock;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Unpack(const Bytes& stream, size_t capacity) {
  Bytes out(capacity);
  int32_t n = UnpackBytes(stream.data(), stream.size(), out.data(), capacity);
  out.resize(n);
  return out;
}

uint64_t Fnv1a(const Bytes& bytes) {
  uint64_t h = 0xCBF29CE484222325u;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3u;
  return h;
}

TEST(Lzhuf, PacksAndUnpacksThePublishedVectors) {
  struct Case {
    const char* name;
    Bytes input;
    Bytes stream;
  };
  const Case cases[] = {
      {"empty", {}, {0x00, 0x00, 0x00, 0x00}},
      // Three 9-bit literal codes, each under the model the previous updated.
      {"abc", Text("abc"), {0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}},
      // One match into the blanks the ring starts with.
      {"60 blanks", Bytes(60, ' '), {0x3C, 0x00, 0x00, 0x00, 0xC5, 0x1D, 0x80}},
      // A literal, then matches of 60, 60, 60 and 19 over the look-ahead.
      {"200 a",
       Bytes(200, 'a'),
       {0xC8, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0x40, 0x18, 0x80, 0x0C, 0x20, 0x09,
        0xC0, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackBytes(c.input.data(), c.input.size()), c.stream);
    EXPECT_EQ(Unpack(c.stream, c.input.size() + 8), c.input);
  }
}

TEST(Lzhuf, RoundTripsAroundTheRingAndTheLookAhead) {
  // Sizes either side of the look-ahead, the blank area and the ring, where
  // the mirror and the end-of-source draining matter.
  for (size_t size : {1, 2, 3, 59, 60, 61, 120, 4035, 4036, 4096, 4097, 9000}) {
    SCOPED_TRACE(size);
    for (const Bytes& input :
         {RandomBlock(size, 7), MixedBlock(size, 8), Bytes(size, ' ')}) {
      Bytes stream = PackBytes(input.data(), input.size());
      ASSERT_EQ(PackedSize(stream.data(), stream.size()), size);
      EXPECT_EQ(Unpack(stream, size), input);
    }
  }
}

// Both blocks pass the first tree rebuild (at the 32455th symbol): the random
// one five times. The sizes and hashes were checked against a separate,
// literal rendering of the 1988 program; any drift in the model, the rebuild
// or the match search changes them, and old files would no longer repack to
// the same bytes.
TEST(Lzhuf, LongStreamsPastTheRebuildKeepTheirExactBits) {
  struct Case {
    const char* name;
    Bytes input;
    size_t packed_size;
    uint64_t hash;
  };
  const Case cases[] = {
      {"100 kB random", RandomBlock(100000, 1), 100179, 0xD97E1AEDF651512Au},
      {"200 kB mixed", MixedBlock(200000, 2), 67515, 0xEA05457F4E7395C7u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stream = PackBytes(c.input.data(), c.input.size());
    EXPECT_EQ(stream.size(), c.packed_size);
    EXPECT_EQ(Fnv1a(stream), c.hash);
    EXPECT_TRUE(Unpack(stream, c.input.size()) == c.input);
  }
}

TEST(Lzhuf, StreamCutShortStillStopsAfterItsSize) {
  const Bytes input = MixedBlock(20000, 3);
  const Bytes stream = PackBytes(input.data(), input.size());
  for (size_t cut :
       {size_t{4}, size_t{5}, stream.size() / 2, stream.size() - 1}) {
    SCOPED_TRACE(cut);
    // Exactly `cut` bytes of its own, so a read beyond them is caught by the
    // sanitizers; a guard area after the capacity must stay untouched.
    Bytes packed(stream.begin(), stream.begin() + cut);
    Bytes out(input.size() + 16, 0xA5);
    EXPECT_EQ(
        UnpackBytes(packed.data(), packed.size(), out.data(), input.size()),
        static_cast<int32_t>(input.size()));
    EXPECT_EQ(Bytes(out.end() - 16, out.end()), Bytes(16, 0xA5));
    if (cut == stream.size() / 2) {
      EXPECT_TRUE(std::equal(input.begin(), input.begin() + 1000, out.begin()));
    }
  }
}

TEST(Lzhuf, RefusesStreamsItCannotHold) {
  const Bytes input = MixedBlock(3112, 4);
  const Bytes stream = PackBytes(input.data(), input.size());
  Bytes huge = stream;
  huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
  struct Case {
    const char* name;
    Bytes packed;
    size_t capacity;
  };
  const Case cases[] = {
      {"no header", {}, 100},
      {"three header bytes", {0x03, 0x00, 0x00}, 100},
      {"one byte short of the size", stream, input.size() - 1},
      {"size beyond any block", huge, 1 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.capacity, 0x5A);
    EXPECT_EQ(
        UnpackBytes(c.packed.data(), c.packed.size(), out.data(), c.capacity),
        0);
    EXPECT_EQ(out, Bytes(c.capacity, 0x5A));
  }
  EXPECT_EQ(Unpack(stream, input.size()), input);
}

TEST(Lzhuf, DamagedSizeCutsTheLastMatchShort) {
  // 200 "a" end in a match of 19; announcing 100 must stop inside a match.
  Bytes stream = PackBytes(Bytes(200, 'a').data(), 200);
  stream[0] = 100;
  Bytes out(101, 0x5A);
  EXPECT_EQ(UnpackBytes(stream.data(), stream.size(), out.data(), 100), 100);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 100), Bytes(100, 'a'));
  EXPECT_EQ(out[100], 0x5A);
}

TEST(PackMemory, GameCallingOrderRoundTripsAnEpisode) {
  const Bytes episode = MixedBlock(62240, 5);
  Bytes packed(2 * episode.size());
  SetPackBuffers(episode.data(), packed.data(), packed.size());
  int32_t length = PackMemory(static_cast<int32_t>(episode.size()));
  packed.resize(length);
  EXPECT_EQ(packed, PackBytes(episode.data(), episode.size()));

  Bytes out(episode.size());
  SetPackBuffers(packed.data(), out.data(), out.size());
  EXPECT_EQ(UnpackMemory(length), 62240);
  EXPECT_EQ(out, episode);
}

TEST(PackMemory, RefusesWhatItCannotWrite) {
  const Bytes noise = RandomBlock(3112, 6);  // packs larger than itself
  Bytes out(noise.size(), 0x5A);
  SetPackBuffers(noise.data(), out.data(), out.size());
  EXPECT_EQ(PackMemory(static_cast<int32_t>(noise.size())), 0);
  EXPECT_EQ(out, Bytes(noise.size(), 0x5A));
  EXPECT_EQ(PackMemory(-1), 0);
  EXPECT_EQ(UnpackMemory(-1), 0);

  EXPECT_EQ(PackMemory(0), 4);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), Bytes(4, 0));
}

}  // namespace
}  // namespace qz
