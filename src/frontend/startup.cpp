#include "frontend/startup.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "base/cave_format.hpp"
#include "base/tiles.hpp"
#include "frontend/high_scores.hpp"
#include "game/session.hpp"
#include "platform/files.hpp"
#include "platform/font.hpp"
#include "platform/sound.hpp"
#include "resources/cave_files.hpp"
#include "resources/images.hpp"
#include "resources/listings.hpp"
#include "resources/pack.hpp"
#include "resources/pack_loaders.hpp"
#include "resources/recording_files.hpp"

namespace qz {

TitleImages title_images;
Startup startup;

namespace {

constexpr char kTitlePicture[] = "mainscreen.tga";

// The sound loader takes a plain function, so the first sound the pack could
// not give is noted here on the way through.
std::string g_missing_sound;

bool OpenEntry(std::string_view name, ByteStream* stream) {
  return startup.open_entry != nullptr ? startup.open_entry(name, stream)
                                       : OpenPackEntry(name, stream);
}

bool OpenSound(std::string_view name, ByteStream* stream) {
  const bool found = OpenEntry(name, stream);
  if (!found && g_missing_sound.empty()) g_missing_sound = std::string(name);
  return found;
}

bool Fail(const std::string& what) {
  startup.error = what + " (the game's resource pack is incomplete)";
  std::fprintf(stderr, "quarvel-zint: %s\n", startup.error.c_str());
  return false;
}

// A test's pack may lack an entry the built-in one has; the pictures are
// always decoded from the built-in pack, so ask the test's pack first.
bool EntryPresent(std::string_view name) {
  if (startup.open_entry == nullptr) return true;
  ByteStream stream;
  const bool found = startup.open_entry(name, &stream);
  FreeStream(stream);
  return found;
}

MemoryImage* LoadPicture(std::string_view name, ColourScheme scheme) {
  return EntryPresent(name) ? LoadPackImage(name, scheme) : nullptr;
}

bool LoadTitlePicture(const char* name, MemoryImage** slot) {
  *slot = LoadPicture(name, kNoScheme);
  return *slot != nullptr ||
         Fail(std::string("the picture \"") + name + "\" could not be read");
}

// The menu loads its backdrop, frame piece and logo afresh on every visit;
// a damaged one is found here, before any screen is drawn.
bool CheckMenuPicture(const std::string& name) {
  MemoryImage* image = LoadPicture(name, kNoScheme);
  if (image == nullptr)
    return Fail("the picture \"" + name + "\" could not be read");
  FreeImage(image);
  return true;
}

bool LoadFontEntry() {
  bool loaded = false;
  if (startup.open_entry == nullptr) {
    loaded = LoadFont();
  } else {
    ByteStream stream;
    if (startup.open_entry(kFontFileName, &stream)) loaded = LoadFont(stream);
    FreeStream(stream);
  }
  return loaded || Fail(std::string("the font \"") + kFontFileName +
                        "\" could not be read");
}

}  // namespace

void FreeTitleImages() {
  FreeImage(title_images.mainscreen);
  FreeImage(title_images.cipo);
  FreeImage(title_images.szem1);
  FreeImage(title_images.szem2);
  FreeImage(title_images.csill);
}

void MakeDefaultEpisode() {
  const CaveRecord cave = DefaultCaveRecord();
  episode.caves.fill(cave);
  grid.tiles = cave.map;
  grid.width = cave.width;
  grid.height = cave.height;
}

void PrefetchStartupEntries() {
  std::vector<std::string> names;
  for (int s = 1; s <= kSoundCount; ++s) names.push_back(SoundFileName(s));
  // The largest of the title's pictures; the others are small.
  names.emplace_back(kTitlePicture);
  names.emplace_back(kFontFileName);
  PrefetchPackEntries(names);
}

bool LoadStartupResources() {
  startup.error.clear();
  g_missing_sound.clear();

  LoadSounds(&OpenSound);
  if (!g_missing_sound.empty())
    return Fail("the sound \"" + g_missing_sound + "\" could not be read");

  // A second start in one process (the tests run many) must not leak the
  // pictures of the first.
  FreeTitleImages();
  if (!LoadTitlePicture(kTitlePicture, &title_images.mainscreen) ||
      !LoadTitlePicture("mainscreencipo.tga", &title_images.cipo) ||
      !LoadTitlePicture("mainscreenszem1.tga", &title_images.szem1) ||
      !LoadTitlePicture("mainscreenszem2.tga", &title_images.szem2) ||
      !LoadTitlePicture("mainscreencsill.tga", &title_images.csill))
    return false;
  if (!CheckMenuPicture(std::string(TileName(tile::kExit2)) + ".tga") ||
      !CheckMenuPicture("helpframe.tga") || !CheckMenuPicture("vxlogo.tga"))
    return false;

  if (!LoadFontEntry()) return false;

  MakeDefaultEpisode();
  // Saves cut short by an earlier run leave hidden files; old ones go,
  // from the recordings' folder too, where the save after every cave makes
  // a kill most likely to leave one.
  RemoveStaleTemporaryFiles(ProgramDirectory());
  RemoveStaleTemporaryFiles(RecordingsFolder());
  BuildEpisodeLists();
  listings.selected_episode = 1;
  BuildTilesetList();
  listings.selected_tileset = 1;
  // The first entry is the first built-in episode; should it not load, the
  // default episode stays and the game is still playable.
  if (listings.episodes.count() >= 1)
    LoadEpisode(listings.episodes[1].file_name);

  // A fresh table: in one process started twice, nothing of the first run's
  // table may show through when there is no High.scr.
  high_scores = HighScores{};
  SetDefaultHighScoreNames(high_scores.table);
  LoadHighScores();
  return true;
}

}  // namespace qz
