// The 25 sounds of the game, their copies and the play operations. Sounds are
// addressed by number (1..25) and copy (1..8), as the game's rules name them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

struct ByteStream;

inline constexpr int kSoundCount = 25;
inline constexpr int kMaxCopies = 8;

namespace snd {
inline constexpr int kConverter = 10;
inline constexpr int kCrash = 11;
inline constexpr int kDiamond1 = 12;
inline constexpr int kDiamond3 = 14;
inline constexpr int kEat1 = 15;
inline constexpr int kEat2 = 16;
inline constexpr int kEatDiamond = 17;
inline constexpr int kLevelInit1 = 18;
inline constexpr int kLevelInit2 = 19;
inline constexpr int kRock = 20;
inline constexpr int kStartEnd = 21;
inline constexpr int kWater = 22;
inline constexpr int kCountdownLoop = 23;
inline constexpr int kCountdownAll = 24;
inline constexpr int kTheme = 25;
}  // namespace snd

// The table entry of sound n (1..25), such as "4-11025=crash-11khz".
std::string_view SoundTableEntry(int sound);

struct SoundEntry {
  int copies = 1;
  int rate = 0;
  std::string_view name;  // without ".snd"
};
// Parses an entry: copies are the digits up to the first non-digit, the rate
// characters 3 to 7, the name from character 9 on.
SoundEntry ParseSoundEntry(std::string_view entry);
// The file sound n (1..25) is read from, such as "crash-11khz.snd".
std::string SoundFileName(int sound);

struct SoundState {
  int copies[kSoundCount + 1] = {};
  int rate[kSoundCount + 1] = {};
  int32_t length_ms[kSoundCount + 1] = {};
  std::atomic<uint32_t> copy_start_tick[kSoundCount + 1][kMaxCopies + 1] = {};
  // Our clock starts at 0 with the program, so a start tick of 0 cannot
  // mean "never started" as it could on a clock counting from boot.
  std::atomic<uint8_t> copy_started[kSoundCount + 1][kMaxCopies + 1] = {};
  std::atomic<uint8_t> started_this_scan[kSoundCount + 1] = {};
};
extern SoundState sounds;

// Sets the table's copies and rates and, for tests and the loader, the
// length of a sound from its byte count.
void InitSoundTable();
void SetSoundLength(int sound, int32_t bytes);
int32_t SoundLengthMs(int sound);

// Where LoadSounds finds "<name>.snd" (the pack's own sounds: LoadSounds()
// in resources/pack_loaders).
using SoundSource = bool (*)(std::string_view name, ByteStream* stream);
// Loads all 25 sounds into the mixer, one voice per copy. A missing entry
// leaves that sound silent (no samples, length 0) and the rest still load.
void LoadSounds(SoundSource source);
// Only what the game asks of the sounds without hearing them (how long each
// plays), from each file's size (-1: missing), as LoadSounds would set it.
using SoundSizeSource = int64_t (*)(std::string_view name);
void LoadSoundLengths(SoundSizeSource source);
// Stops and lets go of every copy, sound 1 first and within a sound the
// highest copy first; afterwards no copy plays until LoadSounds again.
void ReleaseSoundCopies();

// The sound half of StartDevices / StopDevices: the host's audio output
// running the mixer. Without an output device the game is silent.
void StartSoundDevice();
void StopSoundDevice();
bool SoundDeviceOpen();

void PlaySoundCopy(int sound, int copy, int mark_from, int mark_to, bool loop);
bool SoundCopyBusy(int sound, int copy);
void PlaySound(int sound, int mark_from, int mark_to);
inline void PlaySound(int sound) { PlaySound(sound, sound, sound); }
void StopSoundCopy(int sound, int copy);
void RewindSoundCopy(int sound, int copy);
void SetSoundCopyFrequency(int sound, int copy, int hz);
void ClearStartedThisScan();

}  // namespace qz
