// The main menu's screens, one whole frame per pass of its loop: the
// animated title and the help, credits, browser and high-score pages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.hpp"
#include "ui/page_frame.hpp"

namespace qz {

// The frame for the current menu screen, from BeginFrame to EndFrame.
void DrawMenuScreen();

// Scores on the menu: six digits, the last six of a longer number.
std::string ScoreText(int32_t score);

// The lines the help and credits pages show, for checking they fit.
struct PageLine {
  int32_t x;
  int32_t y;
  std::string_view text;
  int32_t rgb;
};
const std::vector<PageLine>& HelpLines();
// The help page's second side: what a gamepad's buttons do.
const std::vector<PageLine>& PadHelpLines();
const std::vector<PageLine>& CreditLines();
const std::vector<PageLine>& TitleFooterLines();

}  // namespace qz
