#include "game/status_line.hpp"

#include <cstring>
#include <vector>

#include "base/text.hpp"
#include "base/tiles.hpp"
#include "game/practice.hpp"
#include "game/session.hpp"
#include "game/view.hpp"
#include "platform/display.hpp"
#include "platform/draw.hpp"
#include "platform/font.hpp"
#include "resources/listings.hpp"

namespace qz {
namespace {

std::string Number(int32_t n, int width, std::string_view fill = "0") {
  return PadLeft(IntToText(n), fill, width);
}

void Introduction(const ViewState& v, StatusLine& line) {
  if (v.test_mode != 0) {
    line.Add(80, "TEST CAVE", kStatusWhite);
    return;
  }
  if (IsIntermission(v.cave_number)) {
    line.Add(8, "B O N U S   L I F E", kStatusWhite);
    return;
  }
  if (v.practice) {
    line.Add(8, "PRACTICE,", kStatusWhite);
  } else if (listings.selected_episode >= 1 &&
             listings.selected_episode <= listings.episodes.count()) {
    const ListEntry& e = listings.episodes[listings.selected_episode];
    line.Add(8, (e.display_name + ",").substr(0, 9),
             e.internal != 0 ? kStatusYellow : kStatusGrey);
  }
  line.Add(152,
           Number(v.lives, 2, " ") + (v.lives == 1 ? " MAN " : " MEN ") +
               std::string(CaveName(v.cave_number)) + "/1",
           kStatusWhite);
}

void Counters(const ViewState& v, StatusLine& line) {
  if (v.diamonds_collected < v.diamonds_needed)
    line.Add(8, Number(v.diamonds_needed, 2), kStatusYellow);
  else
    line.Add(8, "@@", kStatusWhite);
  line.Add(40, std::string("@").append(Number(v.diamond_value, 2)),
           kStatusWhite);
  line.Add(104, Number(v.diamonds_collected, 2), kStatusYellow);
  line.Add(152, Number(v.time_left, 3), kStatusWhite);
  // A practice game's score counts for nothing, and says so half the time.
  if (v.practice && (static_cast<uint32_t>(v.anim_tick) & 512) != 0)
    line.Add(232, "practice", kStatusYellow);
  else
    line.Add(216, Number(v.score, 6), kStatusWhite);
}

// Where a snapshot's mark goes: a gap of the line that hides nothing.
// Between the time and the score on the counters' line; on the cave's
// introduction in the blank before a one-digit number of lives, or after
// "TEST CAVE". 0: the line has no such gap.
constexpr int32_t kCountersMarkX = 200;
int32_t IntroductionMarkX(const ViewState& v) {
  if (v.test_mode != 0) return 240;
  if (IsIntermission(v.cave_number)) return 0;
  return v.lives >= 0 && v.lives < 10 ? 152 : 0;
}

// A snapshot just taken or gone back to: one small sign for a second.
void SnapshotMark(const ViewState& v, int32_t x, StatusLine& line) {
  if (x == 0) return;
  switch (static_cast<PracticeMark>(v.practice_mark)) {
    case PracticeMark::kTaken:
      // A small green light, like a camera's, in the middle of the gap.
      line.Add(x + 4, "o", kStatusGreen);
      break;
    case PracticeMark::kBack:
      line.Add(x, "<", kStatusBlue);
      break;
    case PracticeMark::kNone:
      break;
  }
}

constexpr int kBarHeight = 16;

bool SameTexts(const StatusLine& a, const StatusLine& b) {
  if (a.count != b.count) return false;
  // Only the first count entries are compared, as those past it were never set by Add.
  for (int i = 0; i < a.count; ++i) {
    const StatusText& p = a.texts[i];
    const StatusText& q = b.texts[i];
    if (p.x != q.x || p.rgb != q.rgb || p.text != q.text) return false;
  }
  return true;
}

// The bar last painted on the screen: what it said, the glyphs it was
// painted with (a font loaded since paints differently) and its pixels.
struct BarCache {
  bool valid = false;
  StatusLine line;
  GlyphTable glyphs;
  std::vector<uint16_t> pixels =
      std::vector<uint16_t>(size_t{kScreenWidth} * kBarHeight);
};
BarCache bar;

bool SameGlyphs(const GlyphTable& a, const GlyphTable& b) {
  return std::memcmp(a.glyph, b.glyph, sizeof a.glyph) == 0;
}

// The target is the whole screen at its depth, unclipped, as the game's
// frames are; anything else is painted as asked.
bool OnWholeScreen() {
  const DrawTarget& t = draw_target;
  return t.pixels != nullptr && t.depth == 16 && t.width == kScreenWidth &&
         t.height == kScreenHeight && t.clip_x1 == 0 && t.clip_y1 == 0 &&
         t.clip_x2 == kScreenWidth - 1 && t.clip_y2 == kScreenHeight - 1;
}

}  // namespace

StatusLine StatusLineTexts(const ViewState& v) {
  StatusLine line;
  // The blinking texts count in AnimationTick's ticks; unsigned, so the
  // count may run past its top without the blinking stopping.
  const auto tick = static_cast<uint32_t>(v.anim_tick);
  int32_t mark_x = 0;
  auto counters = [&] {
    Counters(v, line);
    mark_x = kCountersMarkX;
  };
  switch (v.game_state) {
    case kUncovering:
    case kWaiting:
    case kEntering:
      Introduction(v, line);
      mark_x = IntroductionMarkX(v);
      break;
    case kPaused:
      if ((tick & 512) == 0)
        line.Add(8, "PAUSE KEY TO RESUME", kStatusWhite);
      else
        counters();
      break;
    case kOutOfTime:
      if (tick % 512 < 256)
        line.Add(72, "OUT OF TIME", kStatusWhite);
      else
        counters();
      break;
    case kConfirmEnd:
      line.Add(40, "END GAME? (Y/N)", kStatusWhite);
      break;
    case kGameOver:
      line.Add(24, "G A M E   O V E R", kStatusWhite);
      break;
    default:  // playing, dead, exit bonus and its end
      counters();
      break;
  }
  SnapshotMark(v, mark_x, line);
  return line;
}

void DrawStatusLine(const ViewState& view) {
  const StatusLine line = StatusLineTexts(view);
  for (int i = 0; i < line.count; ++i)
    DrawBigText(line.texts[i].x, kStatusTextY, line.texts[i].text,
                line.texts[i].rgb);
}

}  // namespace qz

namespace qz {

void DrawStatusBar(const ViewState& view) {
  const bool screen = OnWholeScreen();
  StatusLine line = StatusLineTexts(view);
  // Used only when screen is true; for other targets the pointer may be null or the depth
  // different.
  auto* rows = reinterpret_cast<uint16_t*>(draw_target.pixels);
  if (screen && bar.valid && SameTexts(line, bar.line) &&
      SameGlyphs(glyph_table, bar.glyphs)) {
    std::memcpy(rows, bar.pixels.data(), bar.pixels.size() * 2);
    return;
  }
  FillRect(0, 0, kScreenWidth, kBarHeight - 1, ColourFromRGB(0x000000));
  for (int i = 0; i < line.count; ++i)
    DrawBigText(line.texts[i].x, kStatusTextY, line.texts[i].text,
                line.texts[i].rgb);
  // Painting on any other target also drops the kept bar, so the next one on the screen is painted
  // afresh.
  bar.valid = screen;
  if (!screen) return;
  // Taken after the texts are drawn, so the copy holds the finished bar.
  std::memcpy(bar.pixels.data(), rows, bar.pixels.size() * 2);
  bar.glyphs = glyph_table;
  bar.line = std::move(line);
}

}  // namespace qz
