#include "resources/recordings.hpp"

#include <cstring>

#include "base/le_bytes.hpp"
#include "base/lzhuf.hpp"

namespace qz {
namespace {

// Fixed part of the content: the cave record, the start (6 x i32, 2 x u8,
// 3 x u32, 12 x i32, u32, i64), the end (u8, 2 x u32, 4 x i32, the tiles plane)
// and the three counts.
constexpr size_t kStartBytes = 6 * 4 + 2 + 3 * 4 + 12 * 4 + 4 + 8;
constexpr size_t kEndBytes = 1 + 2 * 4 + 4 * 4 + kPlaneSize;
// Besides the cave record and the tiles plane this comes to 98 + 25 + 12 = 135 bytes.
// DecodeRecording refuses shorter content, so its reads up to the counts cannot run out.
constexpr size_t kFixedBytes =
    CaveRecord::kBytes + kStartBytes + kEndBytes + 3 * 4;
// Step, scans, key and ms, four bytes apiece.
constexpr size_t kKeyBytes = 16;

class Writer {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  // Lowest byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) {
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  }
  void Raw(const uint8_t* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
  std::vector<uint8_t> bytes;
};

// Reads past the end give zeros and mark the reader spent; callers check
// ok() once at the end instead of after every field.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  // at_ never passes n_, so the subtraction cannot wrap, whereas at_ + k could for a huge k.
  bool Has(size_t k) const { return k <= n_ - at_; }
  uint8_t U8() {
    if (!Has(1)) return Spent();
    return p_[at_++];
  }
  uint32_t U32() {
    if (!Has(4)) return Spent();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{p_[at_ + i]} << (8 * i);
    at_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() {
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return static_cast<int64_t>(lo | hi << 32);
  }
  const uint8_t* Take(size_t k) {
    if (!Has(k)) {
      Spent();
      return nullptr;
    }
    const uint8_t* p = p_ + at_;
    at_ += k;
    return p;
  }
  bool ok() const { return ok_; }
  size_t left() const { return n_ - at_; }

 private:
  // Moving to the end makes later reads of one byte or more fail too, so a short field cannot
  // leave the following ones reading from the wrong place.
  uint8_t Spent() {
    ok_ = false;
    at_ = n_;
    return 0;
  }
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
  bool ok_ = true;
};

constexpr char kDamaged[] = "the recording is damaged";

// What the game could have recorded: nothing after the recording's own end,
// and no end a day away. Playback waits for each key, so a key beyond the
// end would hold it for good.
bool Recordable(const Recording& r) {
  if (r.flags & rec_flag::kNoEndState) return true;
  if (r.duration_ms > kLongestRecordingMs) return false;
  const bool from_hero_in = (r.flags & rec_flag::kHeldFromHeroIn) != 0;
  const uint32_t steps = r.duration_ms / 20;
  for (const RecordedKey& k : r.keys)
    if (k.scans > r.scans || (!from_hero_in && k.step > steps)) return false;
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeRecording(const Recording& r) {
  Writer w;
  uint8_t record[CaveRecord::kBytes];
  r.cave.ToBytes(record);
  w.Raw(record, sizeof record);
  for (int32_t v : {r.cave_number, r.lives, r.score, r.next_bonus_score,
                    r.scroll_x, r.scroll_y})
    w.I32(v);
  w.U8(r.test_mode);
  w.U8(r.flags);
  w.U32(r.clock_base);
  w.U32(r.clock_step);
  w.U32(r.uncover_scans);
  for (int32_t v : r.animation) w.I32(v);
  w.U32(r.tick_seed);
  w.I64(r.date);
  w.U8(static_cast<uint8_t>(r.end));
  w.U32(r.duration_ms);
  w.U32(r.scans);
  for (int32_t v : {r.end_score, r.end_lives, r.end_time_left, r.end_diamonds})
    w.I32(v);
  w.Raw(r.end_tiles.data(), r.end_tiles.size());
  // The three counts precede all the lists, which lets the decoder check them against the
  // remaining bytes before it sizes anything.
  w.U32(static_cast<uint32_t>(r.clock.size()));
  w.U32(static_cast<uint32_t>(r.keys.size()));
  w.U32(static_cast<uint32_t>(r.held.size()));
  for (uint32_t v : r.clock) w.U32(v);
  for (const RecordedKey& k : r.keys) {
    w.U32(k.step);
    w.U32(k.scans);
    w.I32(k.key);
    w.U32(k.ms);
  }
  w.Raw(r.held.data(), r.held.size());

  // Packing comes before the header is written because the header holds the packed length.
  const std::vector<uint8_t> packed = PackBytes(w.bytes.data(), w.bytes.size());
  Writer file;
  file.Raw(reinterpret_cast<const uint8_t*>(kRecordingSignature), 16);
  file.U32(kRecordingVersion);
  file.U32(static_cast<uint32_t>(packed.size()));
  file.Raw(packed.data(), packed.size());
  return file.bytes;
}

std::string DecodeRecording(const uint8_t* data, size_t size, Recording* out) {
  if (size == 0) return "the file is empty, not a recording";
  if (size < 16 || std::memcmp(data, kRecordingSignature, 16) != 0)
    return size < 16 && std::memcmp(data, kRecordingSignature, size) == 0
               ? "the recording is cut short"
               : "not a Quarvel Zint recording";
  if (size < kRecordingHeaderBytes) return "the recording is cut short";
  const uint32_t version = GetLe32(data + 16);
  if (version > kRecordingVersion)
    return "the recording was made by a newer version of the game (format " +
           std::to_string(version) + "; this one reads up to " +
           std::to_string(kRecordingVersion) + ")";
  if (version == 0) return kDamaged;
  const uint32_t length = GetLe32(data + 20);
  if (length > size - kRecordingHeaderBytes)
    return "the recording is cut short";
  const uint8_t* stream = data + kRecordingHeaderBytes;
  const uint32_t content_size = PackedSize(stream, length);
  if (length < 4 || content_size < kFixedBytes ||
      content_size > kMaxRecordingContent)
    return kDamaged;
  std::vector<uint8_t> content(content_size);
  if (UnpackBytes(stream, length, content.data(), content.size()) !=
      static_cast<int32_t>(content_size))
    return kDamaged;

  Reader in(content.data(), content.size());
  Recording r;
  r.cave = CaveRecord::FromBytes(in.Take(CaveRecord::kBytes));
  r.cave_number = in.I32();
  r.lives = in.I32();
  r.score = in.I32();
  r.next_bonus_score = in.I32();
  r.scroll_x = in.I32();
  r.scroll_y = in.I32();
  r.test_mode = in.U8();
  r.flags = in.U8();
  r.clock_base = in.U32();
  r.clock_step = in.U32();
  r.uncover_scans = in.U32();
  for (int32_t& v : r.animation) v = in.I32();
  r.tick_seed = in.U32();
  r.date = in.I64();
  const uint8_t end = in.U8();
  r.end = end <= 3 ? static_cast<RecordingEnd>(end) : RecordingEnd::kUnknown;
  r.duration_ms = in.U32();
  r.scans = in.U32();
  r.end_score = in.I32();
  r.end_lives = in.I32();
  r.end_time_left = in.I32();
  r.end_diamonds = in.I32();
  std::memcpy(r.end_tiles.data(), in.Take(kPlaneSize), kPlaneSize);
  const uint64_t clocks = in.U32();
  const uint64_t keys = in.U32();
  const uint64_t helds = in.U32();
  // The counts must add up to exactly what is left: a list cut short or
  // padded out means the bytes are not what they say.
  if (!in.ok() || end > 3 || r.cave_number < 1 || r.cave_number > kCaveCount ||
      clocks * 4 + keys * kKeyBytes + helds != in.left())
    return kDamaged;
  r.clock.resize(clocks);
  for (uint32_t& v : r.clock) v = in.U32();
  r.keys.resize(keys);
  for (RecordedKey& k : r.keys) {
    k.step = in.U32();
    k.scans = in.U32();
    k.key = in.I32();
    k.ms = in.U32();
  }
  const uint8_t* held = in.Take(helds);
  r.held.assign(held, held + helds);
  if (!in.ok() || !Recordable(r)) return kDamaged;
  *out = std::move(r);
  return "";
}

bool CountsAsBestRun(const Recording& run) {
  return run.end == RecordingEnd::kCompleted &&
         (run.flags & rec_flag::kPractice) == 0;
}

bool BetterRun(const Recording& candidate, const Recording& kept) {
  if (!CountsAsBestRun(candidate)) return false;
  if (kept.end != RecordingEnd::kCompleted) return true;
  if (candidate.CaveScore() != kept.CaveScore())
    return candidate.CaveScore() > kept.CaveScore();
  return candidate.duration_ms < kept.duration_ms;
}

// Hashes the record's serialized bytes, so a change to what ToBytes writes changes the keys, and
// best runs already saved are no longer found under them.
std::string CaveKey(const CaveRecord& cave) {
  uint8_t bytes[CaveRecord::kBytes];
  cave.ToBytes(bytes);
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string key(16, '0');
  // Filled from the right, lowest four bits first, with leading zeros kept: a hash of 0x2f ends in
  // "2f" after fourteen zeros.
  for (int i = 15; i >= 0; --i, h >>= 4) key[i] = kHex[h & 15];
  return key;
}

// Files of 3 and 5 bytes give 4 + (4 + 3) + (4 + 5) = 20 bytes.
std::vector<uint8_t> EncodeRecordingTable(
    const std::vector<std::vector<uint8_t>>& files) {
  Writer w;
  w.U32(static_cast<uint32_t>(files.size()));
  for (const auto& f : files) {
    w.U32(static_cast<uint32_t>(f.size()));
    w.Raw(f.data(), f.size());
  }
  return w.bytes;
}

bool DecodeRecordingTable(const uint8_t* data, size_t size,
                          std::vector<std::vector<uint8_t>>* files) {
  Reader in(data, size);
  const uint32_t count = in.U32();
  std::vector<std::vector<uint8_t>> out;
  // The loop ends as soon as the reader is spent, so a false, huge count does not keep it running.
  for (uint32_t i = 0; i < count && in.ok(); ++i) {
    const uint32_t n = in.U32();
    const uint8_t* p = in.Take(n);
    if (p != nullptr) out.emplace_back(p, p + n);
  }
  // A spent reader also has nothing left, so ok() is needed to tell a short table from a complete
  // one. Extra bytes at the end fail as well, and files is then left as it was.
  if (!in.ok() || in.left() != 0) return false;
  *files = std::move(out);
  return true;
}

}  // namespace qz
