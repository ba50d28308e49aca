// The font and the sounds as the pack holds them. The platform reads both
// from whatever bytes it is handed; these hand it the pack's own.
#pragma once

namespace qz {

// Reads "font.spp" from the resource pack. False, with the table as it was,
// when the entry is missing or damaged.
bool LoadFont();
// Loads the 25 sounds from the pack; a missing entry leaves its sound silent.
void LoadSounds();
// Only the sounds' lengths, for a game run that plays no sound.
void LoadSoundLengths();

}  // namespace qz
