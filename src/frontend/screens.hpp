// The main menu's screens, one whole frame per pass of its loop: the
// animated title and the help, credits, browser and high-score pages; and
// the page frame the editor's dialogs are drawn in too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.hpp"

namespace qz {

namespace rgb {
inline constexpr int32_t kWhite = 0xFFFFFF;
inline constexpr int32_t kBlack = 0x000000;
inline constexpr int32_t kYellow = 0xFFFF00;
inline constexpr int32_t kGreen = 0x00AA00;
inline constexpr int32_t kBrightGreen = 0x00FF00;
inline constexpr int32_t kGrey = 0x808080;
inline constexpr int32_t kDarkGrey = 0x404040;
inline constexpr int32_t kOlive = 0x808000;
inline constexpr int32_t kLightBlue = 0x8080FF;
}  // namespace rgb

// A page's heading: its black shadow first, then the text in yellow.
struct PageHeading {
  int32_t x = 0;
  int32_t y = 0;
  std::string_view text;
  int32_t shadow_x = 0;
  int32_t shadow_y = 0;
};
// The usual heading, with its shadow two pixels right of and below it.
constexpr PageHeading Heading(int32_t x, int32_t y, std::string_view text) {
  return {x, y, text, x + 2, y + 2};
}

// The frame of a text page: the backdrop tiled with a vertical `offset`,
// frame pieces along the screen's edges, the headings, the inner box from
// `inner_top` to 208 and its black inside.
void DrawPageFrame(const MemoryImage* backdrop, int32_t offset,
                   const MemoryImage* piece, int32_t inner_top,
                   std::initializer_list<PageHeading> headings);

// The frame for the current menu screen, from BeginFrame to EndFrame.
void DrawMenuScreen();

// Pixels a text takes in the bitmap font: codes up to 94 are 16 wide, the
// rest ("_", the lower-case letters) 8.
int32_t TextWidth(std::string_view text);
// Scores on the menu: six digits, the last six of a longer number.
std::string ScoreText(int32_t score);

// The texts the menu screens drew in the last frame, kept only while a
// log is handed in (tests read the pages through it).
struct DrawnText {
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
  int32_t rgb = 0;
};
void KeepDrawnTexts(std::vector<DrawnText>* log);

// The lines the help and credits pages show, for checking they fit.
struct PageLine {
  int32_t x;
  int32_t y;
  std::string_view text;
  int32_t rgb;
};
const std::vector<PageLine>& HelpLines();
const std::vector<PageLine>& CreditLines();
const std::vector<PageLine>& TitleFooterLines();

}  // namespace qz
