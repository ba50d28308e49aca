#include "resources/pack_loaders.hpp"

#include "platform/font.hpp"
#include "platform/sound.hpp"
#include "resources/pack.hpp"

namespace qz {

bool LoadFont() {
  ByteStream stream;
  if (!OpenPackEntry(kFontFileName, &stream)) return false;
  const bool loaded = LoadFont(stream);
  // Freed whether or not the font parsed, hence the saved result.
  FreeStream(stream);
  return loaded;
}

void LoadSounds() { LoadSounds(&OpenPackEntry); }

void LoadSoundLengths() {
  LoadSoundLengths([](std::string_view name) { return PackEntrySize(name); });
}

}  // namespace qz
