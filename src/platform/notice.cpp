#include "platform/notice.hpp"

#include <cstdio>

#include "base/text.hpp"
#include "platform/display.hpp"
#include "platform/draw.hpp"
#include "platform/host.hpp"

namespace qz {
namespace {

constexpr int32_t kBarTop = kScreenHeight - 18;

struct Notice {
  std::string text;
  uint32_t until = 0;
};
Notice g_notice;

}  // namespace

void ShowNotice(const std::string& text) {
  g_notice.text = text;
  g_notice.until = TheHost().Ticks() + kNoticeMs;
}

void ReportFile(const std::string& path, const std::string& status) {
  std::fprintf(stderr, "quarvel-zint: %s: %s\n", ShownForTerminal(path).c_str(),
               TrimBlanks(status).c_str());
  ShowNotice(status);
}

std::string CurrentNotice() {
  if (g_notice.text.empty()) return std::string();
  // Ticks wrap after 49 days; the difference still says which is later.
  if (static_cast<int32_t>(g_notice.until - TheHost().Ticks()) <= 0) {
    g_notice.text.clear();
  }
  return g_notice.text;
}

void ClearNotice() { g_notice = Notice{}; }

void DrawNotice() {
  const std::string text = CurrentNotice();
  if (text.empty() || draw_target.pixels == nullptr) return;
  SetClipRect(0, 0, kScreenWidth, kScreenHeight);
  FillRect(0, kBarTop, kScreenWidth - 1, kScreenHeight - 1,
           ColourValue(0, 0, 0));
  const int32_t x = (kScreenWidth - BigTextWidth(text)) / 2;
  DrawBigText(x > 0 ? x : 0, kBarTop + 1, text, 0xFFFFFF);
}

}  // namespace qz
