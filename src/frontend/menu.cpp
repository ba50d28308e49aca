#include "frontend/menu.hpp"

#include <string>

#include "base/tiles.hpp"
#include "editor/editor.hpp"
#include "frontend/high_scores.hpp"
#include "frontend/screens.hpp"
#include "game/random.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"
#include "resources/cave_files.hpp"
#include "resources/images.hpp"
#include "resources/listings.hpp"
#include "resources/recording_files.hpp"

namespace qz {

Menu menu;

namespace {

constexpr int kLastStartCave = 16;
constexpr int kNoMark = 0;  // a mark range from 0 to -1 marks nothing
constexpr int32_t kF5 = 0x74;
constexpr int32_t kF6 = 0x75;
constexpr int32_t kF9 = 0x78;

void LoadMenuImages() {
  menu.backdrop =
      LoadPackImage(std::string(TileName(tile::kExit2)) + ".tga", kPageScheme);
  menu.frame_piece = LoadPackImage("helpframe.tga", kPageScheme);
  menu.logo = LoadPackImage("vxlogo.tga", kLogoScheme);
}

void FreeMenuImages() {
  FreeImage(menu.backdrop);
  FreeImage(menu.frame_piece);
  FreeImage(menu.logo);
}

bool IsInternal(const FileList& list, int index) {
  return index >= 1 && index <= list.count() && list[index].internal != 0;
}

// A rebuilt list may hold more or fewer files than before; the choice keeps
// to the file the player chose rather than to its old place in the list,
// and falls back to the first entry when that file has gone.
void Reselect(const FileList& list, const std::string& chosen, int* selected) {
  for (int i = 1; i <= list.count(); ++i) {
    if (list[i].file_name == chosen) {
      *selected = i;
      return;
    }
  }
  *selected = 1;
}

std::string ChosenFile(const FileList& list, int selected) {
  return selected >= 1 && selected <= list.count() ? list[selected].file_name
                                                   : std::string();
}

void OpenBrowser(int32_t screen) {
  if (screen == menu_screen::kEpisodes) {
    const std::string chosen =
        ChosenFile(listings.episodes, listings.selected_episode);
    BuildEpisodeLists();
    Reselect(listings.episodes, chosen, &listings.selected_episode);
  } else {
    const std::string chosen =
        ChosenFile(listings.tilesets, listings.selected_tileset);
    BuildTilesetList();
    Reselect(listings.tilesets, chosen, &listings.selected_tileset);
  }
  menu.cursor = 1;
  menu.top = 1;
  menu.screen = screen;
}

void BrowserDown(const FileList& list) {
  if (menu.cursor < list.count()) menu.cursor += 1;
  if (menu.cursor >= menu.top + kBrowserRows) menu.top += 1;
}

void BrowserUp() {
  if (menu.cursor > 1) menu.cursor -= 1;
  if (menu.cursor < menu.top) menu.top -= 1;
}

void Choose(const FileList& list, int* selected) {
  if (menu.cursor >= 1 && menu.cursor <= list.count()) *selected = menu.cursor;
  menu.screen = menu_screen::kMain;
}

// Up and Down off the browsers step through the built-in episodes only; an
// episode chosen from a file is left for the first built-in one.
void EpisodeUp() {
  if (!IsInternal(listings.episodes, listings.selected_episode)) {
    listings.selected_episode = 1;
  } else if (listings.selected_episode > 1) {
    listings.selected_episode -= 1;
  }
}

void EpisodeDown() {
  if (listings.selected_episode < listings.episodes.count() &&
      IsInternal(listings.episodes, listings.selected_episode + 1))
    listings.selected_episode += 1;
}

void PlayGame() {
  session.score = 0;
  session.cave_number = menu.start_cave;
  // A file that no longer loads leaves the episode in memory to play.
  const std::string file =
      ChosenFile(listings.episodes, listings.selected_episode);
  if (!file.empty()) LoadEpisode(file);
  if (PlayCaves(menu.start_cave, false)) {
    menu.screen = menu_screen::kHeroes;
    OfferScore(session.score);
    menu.naming = high_scores.naming_entry != 0;
  }
}

// F9: the start cave of the selected episode, as the player's own best run
// of it or else as its built-in solution.
void WatchStartCave() {
  const std::string file =
      ChosenFile(listings.episodes, listings.selected_episode);
  if (!file.empty()) LoadEpisode(file);
  const CaveRecord& cave = episode.Cave(menu.start_cave);
  Recording recording;
  if (LoadBestRun(cave, &recording) ||
      FindBuiltInRecording(CaveKey(cave), &recording))
    PlayRecording(recording, true);
}

void MenuPass() {
  PumpMessages();
  DrawMenuScreen();
  if (!KeyAvailable()) return;
  const int32_t screen = menu.screen;
  if ((screen == menu_screen::kHeroes || screen == menu_screen::kCredits) &&
      !menu.naming)
    menu.screen = menu_screen::kMain;
  menu.idle_count = 0;
  const int32_t key = ReadKey();
  if (menu.naming) {
    HandleNamingKey(key);
    menu.naming = high_scores.naming_entry != 0;
    return;
  }
  HandleMenuKey(key);
}

}  // namespace

void HandleMenuKey(int32_t key) {
  const int32_t screen = menu.screen;
  const bool main = screen == menu_screen::kMain;
  const bool episodes = screen == menu_screen::kEpisodes;
  const bool tilesets = screen == menu_screen::kTilesets;
  const bool help = screen == menu_screen::kHelp;
  switch (key) {
    case vk::kReturn:
      if (episodes) Choose(listings.episodes, &listings.selected_episode);
      if (tilesets) Choose(listings.tilesets, &listings.selected_tileset);
      break;
    case vk::kEscape:
      if (main) {
        menu.request = MenuRequest::kLeave;
      } else {
        menu.screen = menu_screen::kMain;
      }
      break;
    case vk::kSpace:
      if (main) menu.request = MenuRequest::kPlay;
      break;
    case vk::kLeft:
      if (main && menu.start_cave >= 5) menu.start_cave -= 4;
      if (help) menu.help_page = 1;
      break;
    case vk::kRight:
      if (main && menu.start_cave + 4 <= kLastStartCave) menu.start_cave += 4;
      if (help) menu.help_page = 2;  // the pad's keys
      break;
    case vk::kUp:
      if (episodes || tilesets) {
        BrowserUp();
      } else {
        EpisodeUp();
      }
      break;
    case vk::kDown:
      if (episodes) {
        BrowserDown(listings.episodes);
      } else if (tilesets) {
        BrowserDown(listings.tilesets);
      } else {
        EpisodeDown();
      }
      break;
    case vk::kF1:
      if (main) {
        menu.help_page = 1;
        menu.screen = menu_screen::kHelp;
      }
      break;
    case kF5:
      if (main) OpenBrowser(menu_screen::kEpisodes);
      break;
    case kF6:
      if (main) OpenBrowser(menu_screen::kTilesets);
      break;
    case vk::kF12:
      if (main) menu.request = MenuRequest::kEditor;
      break;
    case kF9:
      if (main) menu.request = MenuRequest::kReplay;
      break;
    default:
      break;
  }
}

void TitleTimer() {
  // Every thread draws from a generator of its own; the tick thread's is
  // seeded here, the first time the title needs it.
  RandomizeSeedOnce();
  menu.frame_count += 1;
  if (RandomBelow(500) == 7) menu.cipo_phase = menu.cipo_phase == -1 ? 0 : -1;
  if (menu.szem_step != 0) {
    const int32_t next = menu.szem_step + 1;
    menu.szem_step = next == 4 ? 0 : next;
  }
  if (RandomBelow(200) == 77 && menu.szem_step == 0) menu.szem_step = 1;
  menu.backdrop_scroll =
      menu.backdrop_scroll == 1 ? 8 : menu.backdrop_scroll - 1;
  menu.csill_spot = 0;
  if (RandomBelow(100) == 77)
    menu.csill_spot = static_cast<int32_t>(RandomBelow(11)) + 1;

  // The help page and the episode browser are read at leisure; everything
  // else gives way to the title's own round when nobody touches a key.
  const int32_t screen = menu.screen;
  if (screen == menu_screen::kHelp || screen == menu_screen::kEpisodes ||
      menu.naming)
    return;
  const int32_t idle = menu.idle_count + 1;
  menu.idle_count = idle;
  switch (idle) {
    case 320:
      menu.screen = menu_screen::kHeroes;
      break;
    case 640:
      menu.screen = menu_screen::kMain;
      break;
    case 960:
      menu.screen = menu_screen::kCredits;
      break;
    case 1280:
      menu.screen = menu_screen::kMain;
      menu.idle_count = 0;
      break;
    default:
      break;
  }
}

void BlinkTimer() {
  const int32_t phase = menu.cipo_phase;
  if (phase != -1) menu.cipo_phase = 1 - phase;
}

void RunMainMenu() {
  menu.frame_count = 0;
  menu.screen = menu_screen::kMain;
  high_scores.naming_entry = 0;
  menu.naming = false;
  for (;;) {
    LoadMenuImages();
    menu.cipo_phase = -1;
    menu.backdrop_scroll = 1;
    menu.szem_step = 0;
    menu.start_cave = 1;
    menu.csill_spot = 0;
    menu.idle_count = 0;
    SetSoftTimer(kTitleTimerSlot, kTitleTimerPeriod, &TitleTimer);
    SetSoftTimer(kBlinkTimerSlot, kBlinkTimerPeriod, &BlinkTimer);
    EnableSoftTimer(kTitleTimerSlot, true);
    EnableSoftTimer(kBlinkTimerSlot, true);
    // Never rewound: after a game or the editor the theme picks up where
    // it was stopped.
    PlaySoundCopy(snd::kTheme, 1, kNoMark, kNoMark - 1, true);

    menu.request = MenuRequest::kNone;
    while (menu.request == MenuRequest::kNone) MenuPass();

    FreeMenuImages();
    StopSoundCopy(snd::kTheme, 1);
    FreeSoftTimer(kTitleTimerSlot);
    FreeSoftTimer(kBlinkTimerSlot);

    switch (menu.request) {
      case MenuRequest::kLeave:
        return;
      case MenuRequest::kPlay:
        PlayGame();
        break;
      case MenuRequest::kEditor:
        RunCaveEditor();
        break;
      case MenuRequest::kReplay:
        WatchStartCave();
        break;
      case MenuRequest::kNone:
        break;
    }
  }
}

}  // namespace qz
