#include "frontend/screens.hpp"

#include <array>

#include "base/text.hpp"
#include "base/tiles.hpp"
#include "frontend/high_scores.hpp"
#include "frontend/menu.hpp"
#include "frontend/startup.hpp"
#include "game/session.hpp"
#include "platform/draw.hpp"
#include "resources/listings.hpp"

namespace qz {
namespace {

void Text(int32_t x, int32_t y, std::string_view text, int32_t colour) {
  DrawPageText(x, y, text, colour);
}

void Lines(const std::vector<PageLine>& lines) {
  for (const PageLine& line : lines) Text(line.x, line.y, line.text, line.rgb);
}

// Top left corners for the sparkle picture. menu.csill_spot counts from 1, so spot 1 is {144, 73}
// and spot 11 is {243, 66}; 0 shows none.
constexpr std::array<std::array<int32_t, 2>, 11> kSparkleSpots = {{
    {144, 73},
    {161, 81},
    {147, 22},
    {166, 34},
    {189, 37},
    {248, 20},
    {261, 41},
    {149, 60},
    {193, 62},
    {228, 46},
    {243, 66},
}};

void Frame(int32_t inner_top, std::initializer_list<PageHeading> headings) {
  DrawPageFrame(menu.backdrop, menu.backdrop_scroll, menu.frame_piece,
                inner_top, headings);
}

// Lists count from 1. An index of 0 or past the end gives nullptr, so an empty list is never
// indexed.
const ListEntry* Entry(const FileList& list, int index) {
  return index >= 1 && index <= list.count() ? &list[index] : nullptr;
}

// Without a valid selection the value is left blank and only its label shows.
void ChoiceLine(int32_t y, const FileList& list, int index) {
  const ListEntry* e = Entry(list, index);
  if (e == nullptr) return;
  Text(176, y, e->display_name, e->internal != 0 ? rgb::kYellow : rgb::kGreen);
}

void DrawMainScreen() {
  const TitleImages& t = title_images;
  PutImage(0, 0, t.mainscreen);
  if (menu.cipo_phase == 1) PutImage(98, 129, t.cipo);
  const int32_t eyes = menu.szem_step;
  if (eyes == 1 || eyes == 3) PutImage(79, 40, t.szem1);
  if (eyes == 2) PutImage(79, 40, t.szem2);

  Text(16, 168, "F5-intermission:", rgb::kWhite);
  ChoiceLine(168, listings.episodes, listings.selected_episode);
  Text(96, 176, "CAVE:", rgb::kWhite);
  Text(176, 176, CaveName(menu.start_cave), rgb::kYellow);
  Text(16, 184, "F6-TILES :", rgb::kWhite);
  ChoiceLine(184, listings.tilesets, listings.selected_tileset);
  Text(64, 196, "SCORE:", rgb::kWhite);
  Text(160, 196, ScoreText(session.score), rgb::kLightBlue);
  Text(80, 204, "HIGH:", rgb::kWhite);
  Text(160, 204, ScoreText(high_scores.table.Entry(1).score), rgb::kLightBlue);
  const std::vector<PageLine>& footer = TitleFooterLines();
  const bool message =
      !menu.message.empty() && menu.frame_count < menu.message_until;
  for (const PageLine& line : footer) {
    if (message && &line == &footer.front()) {
      Text(line.x, line.y, menu.message, rgb::kRed);
      continue;
    }
    Text(line.x, line.y, line.text, line.rgb);
  }

  PutImage(270, 210, menu.logo);
  const int32_t spot = menu.csill_spot;
  if (spot >= 1 && spot <= static_cast<int32_t>(kSparkleSpots.size())) {
    const auto& at = kSparkleSpots[spot - 1];
    PutImageTransparent(at[0], at[1], t.csill);
  }
}

void DrawHelpPage() {
  Frame(40, {Heading(64, 20, "QUARVEL ZINT")});
  Lines(menu.help_page == 2 ? PadHelpLines() : HelpLines());
}

void DrawCreditsPage() {
  Frame(48, {Heading(64, 24, "QUARVEL ZINT")});
  Text(104, 64, "CREDITS", rgb::kBrightGreen);
  Lines(CreditLines());
}

void DrawBrowser(const FileList& list) {
  for (int r = 1; r <= kBrowserRows; ++r) {
    // With top = 5, row 1 shows entry 5 at y = 64 and row 17 shows entry 21 at y = 192. Rows
    // beyond the list stay empty.
    const int e = menu.top + r - 1;
    if (e < 1 || e > list.count()) continue;
    const ListEntry& entry = list[e];
    const bool internal = entry.internal != 0;
    const int32_t y = 56 + 8 * r;
    if (e == menu.cursor) {
      // The markers and the spaces of the other rows are all 16 pixels wide, so a name does not
      // shift when the cursor reaches it.
      Text(80, y, ">" + entry.display_name + "<",
           internal ? rgb::kYellow : rgb::kWhite);
    } else {
      Text(80, y, " " + entry.display_name + " ",
           internal ? rgb::kOlive : rgb::kGrey);
    }
  }
}

void DrawEpisodeBrowser() {
  Frame(48, {Heading(104, 16, "BROWSE"), Heading(56, 32, "INTERMISSIONS")});
  DrawBrowser(listings.episodes);
}

void DrawTilesetBrowser() {
  // This heading's shadow falls to the left, as it always has.
  Frame(48, {Heading(104, 16, "BROWSE"), {90, 32, "TILESETS", 88, 34}});
  DrawBrowser(listings.tilesets);
}

void DrawHeroesPage() {
  Frame(32, {Heading(112, 16, "HEROES")});
  const int naming = high_scores.naming_entry;
  const bool cursor_on = menu.frame_count % 16 < 8;
  for (int k = 1; k <= kHighScoreCount; ++k) {
    const HighScoreEntry& entry = high_scores.table.Entry(k);
    const int32_t i = k - 1;
    const int32_t y = 48 + 16 * i;
    const int32_t level = 255 - 16 * i;
    std::string name = entry.Name();
    int32_t colour = level << 16 | level << 8;
    int32_t score_colour = level << 16 | level << 8 | level;
    if (k == naming) {
      colour = rgb::kBrightGreen;
      if (cursor_on) name += "%";
    } else if (high_scores.unsaved[i]) {
      colour = score_colour = rgb::kRed;
    }
    Text(40, y, name, colour);
    Text(184, y, ScoreText(entry.score), score_colour);
  }
  // Below the tenth entry, the last line inside the box.
  if (AnyUnsavedScore()) Text(48, 200, kScoreNotSaved, rgb::kRed);
}

}  // namespace

std::string ScoreText(int32_t score) {
  return PadLeft(IntToText(score), "0", 6);
}

void DrawMenuScreen() {
  // Between refreshes nobody would see the page.
  if (!BeginFrame()) return;
  // Reached only once a frame has begun; a skipped pass leaves the drawn texts alone.
  ClearDrawnTexts();
  switch (menu.screen) {
    case menu_screen::kMain:
      DrawMainScreen();
      break;
    case menu_screen::kHelp:
      DrawHelpPage();
      break;
    case menu_screen::kCredits:
      DrawCreditsPage();
      break;
    case menu_screen::kEpisodes:
      DrawEpisodeBrowser();
      break;
    case menu_screen::kHeroes:
      DrawHeroesPage();
      break;
    case menu_screen::kTilesets:
      DrawTilesetBrowser();
      break;
    // An unknown screen draws nothing, but the frame begun above is still ended.
    default:
      break;
  }
  EndFrame();
}

const std::vector<PageLine>& HelpLines() {
  static const std::vector<PageLine> lines = {
      {88, 48, "GAME KEYS", rgb::kBrightGreen},
      {40, 56, "CRSR -move_and_dig", rgb::kGrey},
      {40, 64, "SPACE-magic_dig", rgb::kGrey},
      {40, 72, "PAUSE-pause_game/P", rgb::kGrey},
      {40, 80, "ESC  -give_up", rgb::kGrey},
      {40, 88, "F11  -end_game", rgb::kGrey},
      {40, 96, "F12  -exit_to_main_menu", rgb::kGrey},
      {40, 104, "TAB  -whole_cave", rgb::kGrey},
      {40, 112, "F5/F9-snapshot/go_back", rgb::kGrey},
      {40, 120, "ENTER-skip_bonus_count", rgb::kGrey},
      {88, 128, "MENU KEYS", rgb::kBrightGreen},
      {40, 136, "LT/RT-select_cave", rgb::kGrey},
      {40, 144, "UP/DN-sel_intermission", rgb::kGrey},
      {40, 152, "SPACE-play", rgb::kGrey},
      {40, 160, "F1   -this_screen", rgb::kGrey},
      {40, 168, "F5   -browse_intermiss.", rgb::kGrey},
      {40, 176, "F6   -select tileset", rgb::kGrey},
      {40, 184, "F12  -cave_editor", rgb::kGrey},
      {40, 192, "F9   -watch_cave", rgb::kGrey},
      {184, 200, "pad_keys_>", rgb::kDarkGrey},
  };
  return lines;
}

// The same table as the README's; Right on the first side turns to it,
// Left turns back.
const std::vector<PageLine>& PadHelpLines() {
  static const std::vector<PageLine> lines = {
      {72, 48, "PAD IN CAVE", rgb::kBrightGreen},
      {40, 56, "D-PAD-move_and_dig", rgb::kGrey},
      {40, 64, "STICK-move_and_dig", rgb::kGrey},
      {40, 72, "A    -magic_dig/skip", rgb::kGrey},
      {40, 80, "START-pause_game", rgb::kGrey},
      {40, 88, "BACK -end_game", rgb::kGrey},
      {40, 96, "A/B  -answer_yes/no", rgb::kGrey},
      {40, 104, "BACK+START-main_menu", rgb::kGrey},
      {40, 112, "X    -whole_cave", rgb::kGrey},
      {40, 120, "Y/B  -snapshot/go_back", rgb::kGrey},
      {72, 136, "PAD IN MENU", rgb::kBrightGreen},
      {40, 144, "A    -play", rgb::kGrey},
      {40, 152, "START-play", rgb::kGrey},
      {40, 160, "X    -this_screen", rgb::kGrey},
      {40, 168, "Y    -browse_intermiss.", rgb::kGrey},
      {40, 176, "START-choose_in_list", rgb::kGrey},
      {40, 184, "B    -back", rgb::kGrey},
      {40, 192, "BACK -back", rgb::kGrey},
      {40, 200, "<_keyboard_keys", rgb::kDarkGrey},
  };
  return lines;
}

// Roles, not people: the game is the work of its whole team.
const std::vector<PageLine>& CreditLines() {
  // The leading underscores indent a line to the text above it: "TESTS:_" is 6 x 16 + 8 = 104
  // pixels, the same as 13 underscores.
  static const std::vector<PageLine> lines = {
      {40, 80, "CODE:_the_quarvel_team", rgb::kWhite},
      {40, 88, "DESIGN:_the_cave_team", rgb::kWhite},
      {40, 96, "_______________and_the_artists", rgb::kWhite},
      {40, 104, "TESTS:_the_players", rgb::kWhite},
      {40, 112, "_____________the_cave_solvers", rgb::kWhite},
      {40, 120, "_____________the_bug_hunters", rgb::kWhite},
      {40, 128, "THANKS:_all_cave_makers", rgb::kWhite},
      {40, 144, "VERSION_1:_the_team", rgb::kWhite},
      {40, 160, "(C)_2026_Quarvel_Zint", rgb::kGrey},
      {40, 168, "made_by_the_quarvel_team", rgb::kGrey},
      {40, 184, "Quarvel_Zint_is_a_name", rgb::kGrey},
      {40, 192, "of_our_own_making.", rgb::kGrey},
  };
  return lines;
}

const std::vector<PageLine>& TitleFooterLines() {
  // These lines must end left of the logo at x = 270; the first, the longest, runs from 16 to 264.
  static const std::vector<PageLine> lines = {
      {16, 216, "F1-help F12-cave_editor", rgb::kDarkGrey},
      {64, 224, "Quarvel_Zint_2026", rgb::kGrey},
      {56, 232, "made_by_the_quarvel_team", rgb::kGrey},
  };
  return lines;
}

}  // namespace qz
