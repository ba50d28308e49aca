#include "frontend/menu.hpp"

#include <string>
#include <vector>

#include "base/tiles.hpp"
#include "editor/editor.hpp"
#include "frontend/high_scores.hpp"
#include "frontend/open_file.hpp"
#include "frontend/screens.hpp"
#include "game/random.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "platform/files.hpp"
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

// How long a word from the menu stays, in title-timer firings, and how
// long a damaged best run's word shows before the built-in solution plays.
constexpr int32_t kMessageFirings = 96;
constexpr int32_t kWarnBeforeWatching = 48;

void ShowMessage(const std::string& text) {
  menu.message = text;
  menu.message_until = menu.frame_count + kMessageFirings;
}

// What the chosen episode's file holds, into `into`, leaving the episode in
// memory as it is (the editor's caves live there until a game starts).
// The load's status text; an empty list leaves `into` as it is.
std::string PeekChosenEpisode(Episode* into) {
  const std::string file =
      ChosenFile(listings.episodes, listings.selected_episode);
  if (file.empty()) return {};
  const Episode kept = episode;
  const std::string status = LoadEpisode(file);
  if (status.empty()) *into = episode;
  episode = kept;
  return status;
}

// An episode file that will not load says so as soon as it is chosen.
void ChooseEpisode() {
  Choose(listings.episodes, &listings.selected_episode);
  Episode chosen;
  const std::string status = PeekChosenEpisode(&chosen);
  if (!status.empty()) ShowMessage(status);
}

void PlayGame() {
  session.score = 0;
  session.cave_number = menu.start_cave;
  const std::string file =
      ChosenFile(listings.episodes, listings.selected_episode);
  // A file that does not load is not played: the episode left in memory
  // would be another one under its name.
  const std::string status = file.empty() ? std::string() : LoadEpisode(file);
  if (!status.empty()) {
    ShowMessage(status);
    return;
  }
  if (PlayCaves(menu.start_cave, false)) {
    menu.screen = menu_screen::kHeroes;
    OfferScore(session.score);
    menu.naming = high_scores.naming_entry != 0;
  }
}

// What F9 plays, chosen while the menu still shows.
Recording g_watched;
// A warning shows first: the watching starts at this title firing.
bool g_watch_pending = false;
int32_t g_watch_at = 0;

// A best run is kept for `cave` under its name but cannot be played.
bool BestRunDamaged(const CaveRecord& cave) {
  const std::string name = BestRunFileName(cave);
  return FindFileNoCase(RecordingsFolder(), name) == name;
}

// F9: the start cave of the selected episode, as the player's own best run
// of it or else as its built-in solution; a word on the title when there
// is neither, or when the best run kept is damaged.
void ChooseWhatToWatch() {
  g_watch_pending = false;
  Episode chosen = episode;
  const std::string status = PeekChosenEpisode(&chosen);
  if (!status.empty()) {
    ShowMessage(status);
    return;
  }
  const CaveRecord& cave = chosen.Cave(menu.start_cave);
  if (LoadBestRun(cave, &g_watched)) {
    menu.request = MenuRequest::kReplay;
    return;
  }
  const bool damaged = BestRunDamaged(cave);
  if (!FindBuiltInRecording(CaveKey(cave), &g_watched)) {
    ShowMessage(damaged ? kBestRunDamaged : kNothingToWatch);
    return;
  }
  if (!damaged) {
    menu.request = MenuRequest::kReplay;
    return;
  }
  ShowMessage(kBestRunDamaged);
  g_watch_pending = true;
  g_watch_at = menu.frame_count + kWarnBeforeWatching;
}

// Watching is not playing: the score, lives and cave of the last game are
// as they were afterwards.
void Watch() {
  std::vector<int64_t> kept;
  ForEachSessionField([&kept](auto field) {
    kept.push_back(static_cast<int64_t>((session.*field).load()));
  });
  menu.message.clear();
  PlayRecording(g_watched, true);
  size_t i = 0;
  ForEachSessionField([&kept, &i](auto field) {
    using Value = decltype((session.*field).load());
    (session.*field).store(static_cast<Value>(kept[i++]));
  });
}

void MenuPass() {
  PumpMessages();
  OpenWaitingFile();
  if (menu.request != MenuRequest::kNone) return;
  DrawMenuScreen();
  if (g_watch_pending && menu.screen == menu_screen::kMain &&
      menu.frame_count >= g_watch_at) {
    g_watch_pending = false;
    menu.request = MenuRequest::kReplay;
    return;
  }
  if (!KeyAvailable()) return;
  const int32_t screen = menu.screen;
  if ((screen == menu_screen::kHeroes || screen == menu_screen::kCredits) &&
      !menu.naming)
    menu.screen = menu_screen::kMain;
  menu.idle_count = 0;
  // A key of the player's own comes before a watching still to start.
  g_watch_pending = false;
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
      if (episodes) ChooseEpisode();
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
      if (main) ChooseWhatToWatch();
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
  menu.message.clear();
  g_watch_pending = false;
  MenuRequest last = MenuRequest::kNone;
  for (;;) {
    LoadMenuImages();
    menu.cipo_phase = -1;
    menu.backdrop_scroll = 1;
    menu.szem_step = 0;
    // After watching, the title is as the player left it.
    if (last != MenuRequest::kReplay) menu.start_cave = 1;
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

    last = menu.request;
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
        Watch();
        break;
      case MenuRequest::kOpenFile:
        RunOpenedFile();
        break;
      case MenuRequest::kNone:
        break;
    }
  }
}

}  // namespace qz
