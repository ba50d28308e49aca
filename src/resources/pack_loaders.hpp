// The font and the sounds as the pack holds them. The platform reads both
// from whatever bytes it is handed; these hand it the pack's own.
#pragma once

namespace qz {

// Reads "font.spp" from the resource pack. False, with the table as it was,
// when the entry is missing or damaged.
bool LoadFont();
// Loads the 25 sounds from the pack; a missing entry leaves its sound silent.
void LoadSounds();
// Starts unpacking what the start-up reads from the pack first (the sounds,
// the title picture and the font) beside the window's opening; the start-up
// then finds it ready (see PrefetchPackEntries).
void PrefetchStartupEntries();

}  // namespace qz
