#include "resources/pack_loaders.hpp"

#include <string>
#include <vector>

#include "platform/font.hpp"
#include "platform/sound.hpp"
#include "resources/pack.hpp"

namespace qz {

bool LoadFont() {
  ByteStream stream;
  if (!OpenPackEntry("font.spp", &stream)) return false;
  const bool loaded = LoadFont(stream);
  FreeStream(stream);
  return loaded;
}

void LoadSounds() { LoadSounds(&OpenPackEntry); }

void PrefetchStartupEntries() {
  std::vector<std::string> names;
  for (int s = 1; s <= kSoundCount; ++s)
    names.push_back(std::string(ParseSoundEntry(SoundTableEntry(s)).name) +
                    ".snd");
  // The largest of the title's pictures; the others are small.
  names.emplace_back("mainscreen.tga");
  names.emplace_back("font.spp");
  PrefetchPackEntries(names);
}

}  // namespace qz
