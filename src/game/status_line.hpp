// The status line above the cave view: what it says in each GameState, and
// where and in which colour it says it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qz {

struct ViewState;

inline constexpr int32_t kStatusWhite = 0xFFFFFF;
inline constexpr int32_t kStatusYellow = 0xFFFF00;
inline constexpr int32_t kStatusGrey = 0x808080;
inline constexpr int32_t kStatusGreen = 0x00FF00;
inline constexpr int32_t kStatusBlue = 0x8080FF;
inline constexpr int32_t kStatusTextY = 4;

struct StatusText {
  int32_t x = 0;
  std::string text;
  int32_t rgb = kStatusWhite;
};

struct StatusLine {
  std::array<StatusText, 7> texts;
  int count = 0;
  void Add(int32_t x, std::string text, int32_t rgb) {
    texts[count++] = {x, std::move(text), rgb};
  }
};

// The texts of the status line for this frame. The cave introduction names
// the selected episode of the episode list.
StatusLine StatusLineTexts(const ViewState& view);
// Paints them at y 4 with the bitmap font.
void DrawStatusLine(const ViewState& view);
// The whole bar, rows 0 to 15 of the target: black under the texts. On the
// screen, a bar that says what the last one said is copied from that one
// rather than painted again.
void DrawStatusBar(const ViewState& view);

}  // namespace qz
