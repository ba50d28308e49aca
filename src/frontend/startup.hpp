// Everything the main menu needs before its first frame, loaded once at
// start-up: sounds, title pictures, font, a default episode, the lists, the
// first built-in episode and the high scores.
#pragma once

#include <string>
#include <string_view>

#include "platform/display.hpp"

namespace qz {

struct ByteStream;

// The title pictures, kept for the whole run.
struct TitleImages {
  MemoryImage* mainscreen = nullptr;  // 320 x 240
  MemoryImage* cipo = nullptr;        // 52 x 19, blinks at (98, 129)
  MemoryImage* szem1 = nullptr;       // 40 x 21, the eyes' two frames
  MemoryImage* szem2 = nullptr;
  MemoryImage* csill = nullptr;  // 23 x 19, the sparkle
};
extern TitleImages title_images;

// Where the start-up reads pack entries from: the built-in pack unless a
// test hands in a pack with something missing.
using PackOpener = bool (*)(std::string_view name, ByteStream* stream);

struct Startup {
  PackOpener open_entry = nullptr;  // nullptr: the built-in pack
  std::string error;  // what the last LoadStartupResources could not load
};
extern Startup startup;

// False when a sound, picture or the font is missing from the pack or cannot
// be read: the game's build is broken, and drawing through an empty picture
// would only hide that. The reason is in startup.error and on stderr.
// A missing first episode or High.scr is no fault: the defaults stay.
bool LoadStartupResources();
// Starts unpacking what LoadStartupResources reads from the pack first (the
// sounds, the title picture and the font) beside the window's opening; it
// then finds them ready (see PrefetchPackEntries).
void PrefetchStartupEntries();
void FreeTitleImages();

// Every cave of the episode in memory becomes the 20 x 14 default cave, and
// the running cave's tile plane shows it.
void MakeDefaultEpisode();

}  // namespace qz
