#include "platform/sound.hpp"

#include <string>
#include <vector>

#include "base/streams.hpp"
#include "platform/host.hpp"
#include "platform/mixer.hpp"

namespace qz {

SoundState sounds;

namespace {

// Each entry has fixed columns: the copy count in the first two characters, five digits of rate,
// one separator, then the name. "4-11025=crash-11khz" gives 4 copies, rate 11025 and the name
// "crash-11khz". A shorter rate needs leading zeros, as in 06000.
constexpr std::string_view kSoundTable[kSoundCount] = {
    "1-06000=1sec-6khz",           "1-06000=2sec-6khz",
    "1-06000=3sec-6khz",           "1-06000=4sec-6khz",
    "1-06000=5sec-6khz",           "1-06000=6sec-6khz",
    "1-06000=7sec-6khz",           "1-06000=8sec-6khz",
    "1-04000=9sec-4khz",           "1-14000=converter-14khz",
    "4-11025=crash-11khz",         "8-22050=diamond1-22khz",
    "8-22050=diamond2-22khz",      "8-11025=diamond3-11khz",
    "1-22050=eat1-22khz",          "1-22050=eat2-22khz",
    "4-11025=eatdiamond-11khz",    "1-22050=levelinit1-22khz",
    "1-22050=levelinit2-22khz",    "8-11025=rock-11khz",
    "1-11025=startend-11khz",      "1-04096=water-4khz",
    "1-11025=countdownloop-11khz", "1-11025=countdownall-11khz",
    "1-04096=thememusic4khz-8bit",
};

// Stops at the first character that is not a digit, so "4-" gives 4 and an empty view gives 0.
// Overflow isn't checked; the callers pass at most five characters.
int ReadDigits(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

constexpr size_t kLongestSoundSeconds = 3600;

// Once ReleaseSoundCopies has set the counts to 0 this rejects every copy, which turns later play
// and stop calls into no-ops.
bool ValidCopy(int sound, int copy) {
  return sound >= 1 && sound <= kSoundCount && copy >= 1 &&
         copy <= sounds.copies[sound];
}

void Record(int sound, int copy, SoundAction action, int frequency = 0) {
  SoundCall call;
  call.sound = sound;
  call.copy = copy;
  call.action = action;
  call.frequency = frequency;
  TheHost().RecordSound(call);
}

}  // namespace

std::string_view SoundTableEntry(int sound) {
  return sound >= 1 && sound <= kSoundCount ? kSoundTable[sound - 1] : "";
}

// The name is a view into the entry's own text, so it lasts only as long as that text does.
SoundEntry ParseSoundEntry(std::string_view entry) {
  SoundEntry e;
  e.copies = ReadDigits(entry.substr(0, 2));
  e.rate = entry.size() >= 7 ? ReadDigits(entry.substr(2, 5)) : 0;
  e.name = entry.size() > 8 ? entry.substr(8) : std::string_view();
  return e;
}

void InitSoundTable() {
  for (int s = 1; s <= kSoundCount; ++s) {
    const SoundEntry e = ParseSoundEntry(kSoundTable[s - 1]);
    sounds.copies[s] = e.copies;
    sounds.rate[s] = e.rate;
    for (int c = 0; c <= kMaxCopies; ++c) {
      sounds.copy_start_tick[s][c] = 0;
      sounds.copy_started[s][c] = 0;
    }
  }
}

// A number outside the table gives just ".snd".
std::string SoundFileName(int sound) {
  return std::string(ParseSoundEntry(SoundTableEntry(sound)).name) + ".snd";
}

void LoadSounds(SoundSource source) {
  InitSoundTable();
  for (int s = 1; s <= kSoundCount; ++s) {
    const SoundEntry e = ParseSoundEntry(kSoundTable[s - 1]);
    const std::string name = SoundFileName(s);
    ByteStream stream;
    std::vector<uint8_t> samples;
    if (source != nullptr && source(name, &stream))
      samples = std::move(stream.bytes);
    // A sound longer than an hour at its rate is no sound of ours, and its
    // length would no longer count in milliseconds; it stays silent.
    if (samples.size() > size_t(e.rate) * kLongestSoundSeconds) samples.clear();
    // Every copy shares the samples and has a voice of its own.
    const auto size = static_cast<int32_t>(samples.size());
    // The size was taken before this move, because the vector can't be relied on for it
    // afterwards.
    MixerSetSamples(s, std::move(samples), e.rate);
    SetSoundLength(s, size);
  }
}

void LoadSoundLengths(SoundSizeSource source) {
  InitSoundTable();
  for (int s = 1; s <= kSoundCount; ++s) {
    const SoundEntry e = ParseSoundEntry(kSoundTable[s - 1]);
    int64_t size = source != nullptr ? source(SoundFileName(s)) : -1;
    if (size < 0 ||
        size > int64_t{e.rate} * static_cast<int64_t>(kLongestSoundSeconds))
      size = 0;
    SetSoundLength(s, static_cast<int32_t>(size));
  }
}

void ReleaseSoundCopies() {
  for (int s = 1; s <= kSoundCount; ++s) {
    // Stopping must come before the count is zeroed, or StopSoundCopy would refuse the copy.
    for (int c = sounds.copies[s]; c >= 1; --c) StopSoundCopy(s, c);
    sounds.copies[s] = 0;
    MixerReleaseSound(s);
  }
}

namespace {
bool g_audio_open = false;
void FillAudio(float* out, int count, int rate) {
  MixerRender(out, count, rate);
}
}  // namespace

void StartSoundDevice() {
  // A failed open leaves the flag false, so a later call tries again.
  if (!g_audio_open) g_audio_open = TheHost().OpenAudio(&FillAudio);
}

void StopSoundDevice() {
  if (!g_audio_open) return;
  TheHost().CloseAudio();
  g_audio_open = false;
}

bool SoundDeviceOpen() { return g_audio_open; }

// Counts one byte as one sample: 22050 bytes at rate 11025 last 2000 ms. The product is 64-bit
// because bytes * 1000 passes the 32-bit range above about 2.1 million bytes.
void SetSoundLength(int sound, int32_t bytes) {
  const int rate = sounds.rate[sound];
  sounds.length_ms[sound] =
      rate > 0 ? static_cast<int32_t>(int64_t{bytes} * 1000 / rate) : 0;
}

int32_t SoundLengthMs(int sound) {
  return sound >= 1 && sound <= kSoundCount ? sounds.length_ms[sound] : 0;
}

void PlaySoundCopy(int sound, int copy, int mark_from, int mark_to, bool loop) {
  if (!ValidCopy(sound, copy)) return;
  MixerPlay(sound, copy, loop);
  Record(sound, copy, loop ? SoundAction::kPlayLoop : SoundAction::kPlay);
  sounds.copy_start_tick[sound][copy].store(TheHost().Ticks(),
                                            std::memory_order_relaxed);
  sounds.copy_started[sound][copy].store(1, std::memory_order_relaxed);
  // Marks a whole range of sounds as started, which makes PlaySound skip them until
  // ClearStartedThisScan runs. A range with mark_from above mark_to marks nothing.
  for (int k = mark_from; k <= mark_to; ++k) {
    if (k >= 1 && k <= kSoundCount) sounds.started_this_scan[k] = 1;
  }
}

bool SoundCopyBusy(int sound, int copy) {
  if (!ValidCopy(sound, copy)) return false;
  if (sounds.copy_started[sound][copy].load(std::memory_order_relaxed) == 0)
    return false;
  // Counted from the start, so a copy stopped early still counts as busy.
  return TheHost().Ticks() <=
         sounds.copy_start_tick[sound][copy].load(std::memory_order_relaxed) +
             static_cast<uint32_t>(sounds.length_ms[sound]);
}

// The lowest-numbered idle copy is used. When all are busy the request is dropped: with 4 copies,
// a fifth overlapping start is not heard.
void PlaySound(int sound, int mark_from, int mark_to) {
  if (sound < 1 || sound > kSoundCount) return;
  if (sounds.started_this_scan[sound] != 0) return;
  for (int copy = 1; copy <= sounds.copies[sound]; ++copy) {
    if (!SoundCopyBusy(sound, copy)) {
      PlaySoundCopy(sound, copy, mark_from, mark_to, false);
      return;
    }
  }
}

void StopSoundCopy(int sound, int copy) {
  if (!ValidCopy(sound, copy)) return;
  MixerStop(sound, copy);
  Record(sound, copy, SoundAction::kStop);
}

void RewindSoundCopy(int sound, int copy) {
  if (!ValidCopy(sound, copy)) return;
  MixerRewind(sound, copy);
  Record(sound, copy, SoundAction::kRewind);
}

void SetSoundCopyFrequency(int sound, int copy, int hz) {
  if (!ValidCopy(sound, copy)) return;
  // Below the lowest rate a device takes, the previous rate stays.
  if (hz < kMixerMinRate) return;
  // The stored length is not recalculated, so SoundCopyBusy keeps using the duration at the
  // table's rate.
  MixerSetRate(sound, copy, hz);
  Record(sound, copy, SoundAction::kFrequency, hz);
}

void ClearStartedThisScan() {
  // Flags of the scan's own thread: no fence for each.
  for (auto& flag : sounds.started_this_scan)
    flag.store(0, std::memory_order_relaxed);
}

}  // namespace qz
