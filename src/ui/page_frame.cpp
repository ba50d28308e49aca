/*
 * Paints the fixed parts of a page from back to front and, on request, records its texts.
 * DrawPageFrame sends its headings through DrawPageText, so both the shadow and the yellow text
 * reach the log. The black box is filled last, so a page's own texts must be drawn after the
 * frame.
 */
#include "ui/page_frame.hpp"

#include "platform/draw.hpp"

namespace qz {
namespace {

// Not owned: the vector must outlive its use here, until another log or null is handed in.
std::vector<DrawnText>* g_text_log = nullptr;

}  // namespace

void KeepDrawnTexts(std::vector<DrawnText>* log) { g_text_log = log; }

void ClearDrawnTexts() {
  if (g_text_log != nullptr) g_text_log->clear();
}

void DrawPageText(int32_t x, int32_t y, std::string_view text, int32_t colour) {
  DrawBigText(x, y, text, colour);
  if (g_text_log != nullptr)
    g_text_log->push_back({x, y, std::string(text), colour});
}

void DrawPageFrame(const MemoryImage* backdrop, int32_t offset,
                   const MemoryImage* piece, int32_t inner_top,
                   std::initializer_list<PageHeading> headings) {
  // Row -1 fills the strip a positive offset opens at the top: with offset 5 it starts at -11 and
  // row 0 at 5.
  for (int r = -1; r <= 15; ++r)
    for (int c = 0; c <= 19; ++c) PutImage(16 * c, 16 * r + offset, backdrop);
  for (int i = 0; i <= 39; ++i) {
    PutImage(8 * i, 0, piece);
    PutImage(8 * i, 232, piece);
  }
  for (int i = 1; i <= 28; ++i) {
    PutImage(0, 8 * i, piece);
    PutImage(312, 8 * i, piece);
  }
  for (const PageHeading& h : headings) {
    DrawPageText(h.shadow_x, h.shadow_y, h.text, rgb::kBlack);
    DrawPageText(h.x, h.y, h.text, rgb::kYellow);
  }
  for (int i = 0; i <= 33; ++i) {
    PutImage(24 + 8 * i, inner_top, piece);
    PutImage(24 + 8 * i, 208, piece);
  }
  for (int32_t y = inner_top + 8; y <= 200; y += 8) {
    PutImage(24, y, piece);
    PutImage(288, y, piece);
  }
  FillRect(32, inner_top + 8, 287, 207, ColourFromRGB(rgb::kBlack));
}

}  // namespace qz
