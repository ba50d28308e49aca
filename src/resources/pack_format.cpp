/*
 * Writes and reads the pack's binary form: a directory of fixed-size records, then a blob where
 * each entry is a run of separately packed chunks, each behind its own 4-byte length.
 * BuildPackImage produces that form, and the other functions read it through a PackView. A reader
 * turns a name into a 1-based index with FindPackEntry, then passes the index to UnpackPackEntry,
 * which follows the record's offset into the blob. Nothing is kept between calls, and a change to
 * the layout must be made on both sides.
 */
#include "resources/pack_format.hpp"

#include <algorithm>
#include <new>
#include <set>

#include "base/le_bytes.hpp"
#include "base/lzhuf.hpp"

namespace qz {

// The order is not that of the number prefixes: 37 comes right after 02. A name too few still
// compiles and leaves an empty view at the end, while one too many does not compile.
// BuildPackImage checks the number of entries but does not compare their order with this list.
const std::array<std::string_view, kPackEntryCount> kPackDirectoryOrder = {
    "2SEC-6KHZ.SND",
    "3SEC-6KHZ.SND",
    "4SEC-6KHZ.SND",
    "5SEC-6KHZ.SND",
    "6SEC-6KHZ.SND",
    "01-EXIT1.TGA",
    "02-EXIT2.TGA",
    "37-MAGICWALL1.TGA",
    "QUARVEL2.EPI",
    "1SEC-6KHZ.SND",
    "QUARVEL3.EPI",
    "7SEC-6KHZ.SND",
    "QUARVEL5.EPI",
    "8SEC-6KHZ.SND",
    "QURVEL11.EPI",
    "9SEC-4KHZ.SND",
    "QUARVEL6.EPI",
    "STARTEND-11KHZ.SND",
    "COUNTDOWNLOOP-11KHZ.SND",
    "CRASH-11KHZ.SND",
    "DIAMOND1-22KHZ.SND",
    "DIAMOND2-22KHZ.SND",
    "DIAMOND3-11KHZ.SND",
    "EAT1-22KHZ.SND",
    "EAT2-22KHZ.SND",
    "EATDIAMOND-11KHZ.SND",
    "LEVELINIT1-22KHZ.SND",
    "LEVELINIT2-22KHZ.SND",
    "ROCK-11KHZ.SND",
    "COUNTDOWNALL-11KHZ.SND",
    "THEMEMUSIC4KHZ-8BIT.SND",
    "WATER-4KHZ.SND",
    "78-START1.TGA",
    "49-SLIME1.TGA",
    "03-WALL.TGA",
    "04-ROCK.TGA",
    "74-BLOCK.TGA",
    "06-QUARVELSTAND1.TGA",
    "07-QUARVELSTAND2.TGA",
    "08-QUARVELBLINK1.TGA",
    "09-QUARVELBLINK2.TGA",
    "10-QUARVELBLINK3.TGA",
    "11-QUARVELLEFT1.TGA",
    "12-QUARVELLEFT2.TGA",
    "13-QUARVELLEFT3.TGA",
    "14-QUARVELLEFT4.TGA",
    "15-QUARVELLEFT5.TGA",
    "16-QUARVELLEFT6.TGA",
    "17-QUARVELRIGHT1.TGA",
    "18-QUARVELRIGHT2.TGA",
    "19-QUARVELRIGHT3.TGA",
    "20-QUARVELRIGHT4.TGA",
    "21-QUARVELRIGHT5.TGA",
    "22-QUARVELRIGHT6.TGA",
    "23-DIAMOND1.TGA",
    "24-DIAMOND2.TGA",
    "25-DIAMOND3.TGA",
    "26-DIAMOND4.TGA",
    "27-DIAMOND5.TGA",
    "28-DIAMOND6.TGA",
    "29-DIAMOND7.TGA",
    "30-DIAMOND8.TGA",
    "31-EXPLODE1.TGA",
    "32-EXPLODE2.TGA",
    "33-EXPLODE3.TGA",
    "34-EXPLODE4.TGA",
    "35-EXPLODE5.TGA",
    "36-EXPLODE6.TGA",
    "38-MAGICWALL2.TGA",
    "39-MAGICWALL3.TGA",
    "40-MAGICWALL4.TGA",
    "45-AEMOBA1.TGA",
    "41-SQUARE1.TGA",
    "42-SQUARE2.TGA",
    "43-SQUARE3.TGA",
    "44-SQUARE4.TGA",
    "46-AEMOBA2.TGA",
    "47-AEMOBA3.TGA",
    "48-AEMOBA4.TGA",
    "50-SLIME2.TGA",
    "51-SLIME3.TGA",
    "52-SLIME4.TGA",
    "QUARVEL8.EPI",
    "QUARVEL7.EPI",
    "QURVEL10.EPI",
    "VXLOGO.TGA",
    "53-BUTTERFLY1.TGA",
    "54-BUTTERFLY2.TGA",
    "55-BUTTERFLY3.TGA",
    "56-BUTTERFLY4.TGA",
    "57-DIAMONDEXPLODE1.TGA",
    "58-DIAMONDEXPLODE2.TGA",
    "59-DIAMONDEXPLODE3.TGA",
    "60-DIAMONDEXPLODE4.TGA",
    "61-DIAMONDEXPLODE5.TGA",
    "62-DIAMONDEXPLODE6.TGA",
    "63-DIAMONDEXPLODE7.TGA",
    "64-BONUSLIFE1.TGA",
    "65-BONUSLIFE2.TGA",
    "66-BONUSLIFE3.TGA",
    "67-BONUSLIFE4.TGA",
    "68-BONUSLIFE5.TGA",
    "69-BONUSLIFE6.TGA",
    "70-BONUSLIFE7.TGA",
    "71-BONUSLIFE8.TGA",
    "72-BONUSLIFE9.TGA",
    "73-BONUSLIFEA.TGA",
    "MAINSCREEN.TGA",
    "QUARVEL1.EPI",
    "FONT.SPP",
    "05-SAND.TGA",
    "75-EMPTY.TGA",
    "76-SQUEEZEWALL.TGA",
    "MAINSCREENCIPO.TGA",
    "MAINSCREENSZEM1.TGA",
    "MAINSCREENSZEM2.TGA",
    "HELPFRAME.TGA",
    "77-SQUEEZEWALLEDITORICON.TGA",
    "MOUSEPOINTER.TGA",
    "MAINSCREENCSILL.TGA",
    "79-START2.TGA",
    "80-START3.TGA",
    "81-START4.TGA",
    "ICON-ENEMYDIRUP.TGA",
    "ICON-ENEMYDIRRIGHT.TGA",
    "ICON-ENEMYDIRDOWN.TGA",
    "ICON-ENEMYDIRLEFT.TGA",
    "QUARVEL4.EPI",
    "BLOCKFRAME.TGA",
    "CONVERTER-14KHZ.SND",
};

namespace {

// Positions within a record. Byte 0 holds the name's length and the name starts at byte 1, which
// leaves 67 bytes before the size field.
constexpr size_t kSizeField = 68;
// Counted from the start of the blob, not of the image, so the first entry has offset 0.
constexpr size_t kOffsetField = 72;

// Index 1 is the record at byte 0, index 3 the one at 2 * kPackEntryBytes. A null or too short
// view counts as having no entries, so every index then gives nullptr before any pointer is
// formed.
const uint8_t* EntryRecord(PackView pack, int index) {
  if (index < 1 || index > PackViewCount(pack)) return nullptr;
  return pack.data + (index - 1) * kPackEntryBytes;
}

}  // namespace

// Changes just the ASCII letters, so the result does not depend on the locale: "font.spp" becomes
// "FONT.SPP", and bytes above 127 stay as they are.
std::string PackLookupName(std::string_view name) {
  // Only the case is forgiven: a name with a trailing blank is another name.
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Entry i of the input becomes record i, so the caller's order decides the indexes. On failure
// *error says why and *image keeps its old contents, since the result is moved there only at the
// end.
bool BuildPackImage(const std::vector<PackSource>& entries,
                    std::vector<uint8_t>* image, std::string* error) {
  if (entries.size() != kPackEntryCount) {
    *error = "a pack holds " + std::to_string(kPackEntryCount) +
             " entries, not " + std::to_string(entries.size());
    return false;
  }
  // The directory is reserved first so that chunks can be appended behind it while its records are
  // filled in. The zeros also pad the unused bytes after each name.
  std::vector<uint8_t> out(kPackDirectoryBytes, 0);
  std::set<std::string> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    const PackSource& entry = entries[i];
    const std::string name = PackLookupName(entry.name);
    if (name.empty() || name.size() > kPackNameMax || name != entry.name ||
        name.back() == ' ') {
      *error = "entry " + std::to_string(i + 1) + " has an unusable name \"" +
               entry.name + "\" (1.." + std::to_string(kPackNameMax) +
               " characters, upper case, no trailing blank)";
      return false;
    }
    // A lookup stops at the first match, so a second entry of the same name could not be opened by
    // name.
    if (!seen.insert(name).second) {
      *error = "entry name \"" + name + "\" appears twice";
      return false;
    }
    if (entry.bytes.size() > UINT32_MAX) {
      *error = name + " is too large for the pack";
      return false;
    }
    // Points into `out`, whose storage may move when chunks are inserted. The record is therefore
    // finished before the first insert and the pointer taken anew for each entry.
    uint8_t* record = out.data() + i * kPackEntryBytes;
    record[0] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), record + 1);
    PutLe32(record + kSizeField, static_cast<uint32_t>(entry.bytes.size()));
    // If the first entry's chunks and their lengths take 100 bytes, the second entry's offset is
    // 100.
    const size_t offset = out.size() - kPackDirectoryBytes;
    if (offset > UINT32_MAX) {
      *error = "the pack grows beyond 4 GiB";
      return false;
    }
    PutLe32(record + kOffsetField, static_cast<uint32_t>(offset));
    // An entry one byte longer than kPackChunkBytes gives two chunks, the second made from a
    // single byte. An empty entry writes no chunk and shares its offset with the next entry.
    for (size_t done = 0; done < entry.bytes.size(); done += kPackChunkBytes) {
      const size_t piece = std::min(kPackChunkBytes, entry.bytes.size() - done);
      const std::vector<uint8_t> packed =
          PackBytes(entry.bytes.data() + done, piece);
      // Data that does not compress can grow, as each packed stream also carries its size.
      // UnpackPackEntry refuses longer chunks, so the build has to stop here.
      if (packed.size() > kPackChunkBytes) {
        *error = name + ": the chunk at byte " + std::to_string(done) +
                 " packs to " + std::to_string(packed.size()) +
                 " bytes, more than the " + std::to_string(kPackChunkBytes) +
                 " a chunk may hold";
        return false;
      }
      uint8_t length[4];
      PutLe32(length, static_cast<uint32_t>(packed.size()));
      out.insert(out.end(), length, length + 4);
      out.insert(out.end(), packed.begin(), packed.end());
    }
  }
  *image = std::move(out);
  return true;
}

// Only the view's size is tested, not what the records say, so the readers still check lengths and
// offsets themselves.
int PackViewCount(PackView pack) {
  return pack.data != nullptr && pack.size >= kPackDirectoryBytes
             ? kPackEntryCount
             : 0;
}

int FindPackEntry(PackView pack, std::string_view name) {
  const std::string wanted = PackLookupName(name);
  for (int i = 1; i <= PackViewCount(pack); ++i) {
    const uint8_t* record = EntryRecord(pack, i);
    // The length byte can be as high as 255 in a damaged record; the limit keeps the comparison
    // within the name.
    const size_t length = std::min<size_t>(record[0], kPackNameMax);
    // Compared as bytes: a name byte above 127 is a negative char.
    if (length == wanted.size() &&
        std::equal(wanted.begin(), wanted.end(), record + 1,
                   [](char a, uint8_t b) { return uint8_t(a) == b; }))
      return i;
  }
  return 0;
}

std::string PackViewEntryName(PackView pack, int index) {
  const uint8_t* record = EntryRecord(pack, index);
  if (record == nullptr) return {};
  const size_t length = std::min<size_t>(record[0], kPackNameMax);
  return std::string(record + 1, record + 1 + length);
}

// The size as the record states it, not checked against the chunks. A bad index gives 0, just as
// an empty entry does.
uint32_t PackViewEntrySize(PackView pack, int index) {
  const uint8_t* record = EntryRecord(pack, index);
  return record == nullptr ? 0 : GetLe32(record + kSizeField);
}

// Goes over the chunks twice, first adding up what they announce, then unpacking them. *out is set
// only on success. An entry of size 0 skips both loops and succeeds with no bytes.
bool UnpackPackEntry(PackView pack, int index, std::vector<uint8_t>* out) {
  const uint8_t* record = EntryRecord(pack, index);
  if (record == nullptr) return false;
  const uint32_t size = GetLe32(record + kSizeField);
  const uint8_t* blob = pack.data + kPackDirectoryBytes;
  // Cannot wrap below zero: a non-null record means the view is at least as long as the directory.
  const size_t blob_size = pack.size - kPackDirectoryBytes;
  const size_t first = GetLe32(record + kOffsetField);
  // The announced size is only a claim: the chunks must be there to make it
  // before anything that large is reserved.
  size_t at = first;
  for (size_t promised = 0; promised < size;) {
    // The first test keeps the subtraction from wrapping. With a blob of 10 bytes and `at` at 8,
    // just 2 are left, too few for a length.
    if (at > blob_size || blob_size - at < 4) return false;
    const uint32_t length = GetLe32(blob + at);
    at += 4;
    if (length > kPackChunkBytes || length > blob_size - at) return false;
    const uint32_t announced = PackedSize(blob + at, length);
    if (announced == 0) return false;
    // However much a chunk announces, it counts for one chunk's worth at most, so a large size
    // needs a matching number of chunks.
    promised += std::min<size_t>(announced, kPackChunkBytes);
    at += length;
  }
  at = first;
  // Chunks may still claim more than they give; the block grows as they
  // unpack, and a pack asking for more than memory allows is refused.
  std::vector<uint8_t> bytes;
  size_t written = 0;
  while (written < size) {
    try {
      // Grows by at most one chunk beyond what is written. The last round makes the block exactly
      // `size` bytes long.
      bytes.resize(written + std::min(kPackChunkBytes, size - written));
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (at > blob_size || blob_size - at < 4) return false;
    const uint32_t length = GetLe32(blob + at);
    at += 4;
    if (length > kPackChunkBytes || length > blob_size - at) return false;
    // A chunk that produces nothing would never end the loop.
    const size_t room = std::min(kPackChunkBytes, size - written);
    // A chunk announcing more than `room` is not decoded and gives 0, so an entry whose last chunk
    // overshoots its size is refused.
    const int32_t n =
        UnpackBytes(blob + at, length, bytes.data() + written, room);
    if (n <= 0 || static_cast<size_t>(n) > room) return false;
    // Moves on by what was really produced, so a chunk that gives less than it could leaves no gap
    // before the next.
    written += static_cast<size_t>(n);
    at += length;
  }
  *out = std::move(bytes);
  return true;
}

}  // namespace qz
