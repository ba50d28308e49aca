// The main menu: the system's main loop after start-up. It shows the title
// and its pages, chooses start cave, episode and tileset, starts games and
// the editor, and takes the name of a new high score.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/display.hpp"
#include "resources/images.hpp"

namespace qz {

// The colours of the menu's pages (their frame and backdrop) and its logo.
inline constexpr ColourScheme kPageScheme = MakeScheme(1, 14, 6);
inline constexpr ColourScheme kLogoScheme = MakeScheme(0, 0, 0);

namespace menu_screen {
inline constexpr int32_t kMain = 1;
inline constexpr int32_t kHelp = 2;
inline constexpr int32_t kCredits = 3;
inline constexpr int32_t kEpisodes = 10;
inline constexpr int32_t kHeroes = 20;
inline constexpr int32_t kTilesets = 30;
}  // namespace menu_screen

enum class MenuRequest : int8_t {
  kNone = -1,
  kLeave = 0,
  kPlay = 1,
  kEditor = 2,
  kReplay = 3,
  kOpenFile = 4  // a file handed to the game (frontend/open_file.hpp)
};

// The title's words for F9 with nothing to play, and for a best run kept
// that cannot be played (the built-in solution plays after it).
inline constexpr char kNothingToWatch[] = "NOTHING_TO_WATCH";
inline constexpr char kBestRunDamaged[] = "BEST_RUN_DAMAGED";

// The timer slots the menu claims while it runs.
inline constexpr int kTitleTimerSlot = 1;
inline constexpr int kBlinkTimerSlot = 2;
inline constexpr int kTitleTimerPeriod = 32;
inline constexpr int kBlinkTimerPeriod = 320;
// Rows a browser shows at once.
inline constexpr int kBrowserRows = 17;

// The title handlers write the animation, the idle count and, through the
// idle cycle, the screen from the tick thread; the loop writes the screen
// and the idle count too. Whole-word atomics, the later write wins.
struct Menu {
  std::atomic<int32_t> screen{menu_screen::kMain};
  std::atomic<int32_t> frame_count{0};
  std::atomic<int32_t> idle_count{0};
  std::atomic<int32_t> szem_step{0};        // 0..3, the eyes
  std::atomic<int32_t> cipo_phase{-1};      // -1 off, else blinking 0 / 1
  std::atomic<int32_t> csill_spot{0};       // 0, or the sparkle's spot 1..11
  std::atomic<int32_t> backdrop_scroll{1};  // 1..8
  // Mirrors "a name is being typed" for the tick thread, which must not
  // read the high-score table the loop is changing.
  std::atomic<bool> naming{false};

  // Main thread only.
  int32_t start_cave = 1;  // 1, 5, 9 or 13
  int32_t help_page = 1;   // 1 the keyboard's keys, 2 the pad's
  int32_t cursor = 1;      // the browser's, 1-based
  int32_t top = 1;
  MenuRequest request = MenuRequest::kNone;
  // A word to the player on the title, in place of its key line, until the
  // title timer's count reaches message_until.
  std::string message;
  int32_t message_until = 0;
  MemoryImage* backdrop = nullptr;     // "02-exit2" under the page scheme
  MemoryImage* frame_piece = nullptr;  // "helpframe.tga", the same scheme
  MemoryImage* logo = nullptr;         // "vxlogo.tga", key colours black
};
extern Menu menu;

// Returns when the player leaves from the main screen with Esc.
void RunMainMenu();

// One key on the menu when no name is being typed (codes as queued).
void HandleMenuKey(int32_t key);

// The title handlers (tick thread).
void TitleTimer();
void BlinkTimer();

}  // namespace qz
