// The page frame: the backdrop, the frame pieces and the headings that the
// menu's pages and the editor's dialogs are both drawn in, and the log of
// the texts drawn on a page that tests read.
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
inline constexpr int32_t kRed = 0xFF0000;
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

// The texts the menu screens drew in the last frame, kept only while a
// log is handed in (tests read the pages through it).
struct DrawnText {
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
  int32_t rgb = 0;
};
void KeepDrawnTexts(std::vector<DrawnText>* log);
// Draws a text in the big font and notes it in the log, if one is kept.
void DrawPageText(int32_t x, int32_t y, std::string_view text, int32_t colour);
// Empties the log at the start of a frame.
void ClearDrawnTexts();

}  // namespace qz
