#include "game/status_line.hpp"

#include "game/session.hpp"
#include "base/tiles.hpp"
#include "game/view.hpp"
#include "platform/draw.hpp"
#include "resources/listings.hpp"
#include "base/text.hpp"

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
  if (selected_episode >= 1 && selected_episode <= episode_list.count()) {
    const ListEntry& e = episode_list[selected_episode];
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
  line.Add(40, "@" + Number(v.diamond_value, 2), kStatusWhite);
  line.Add(104, Number(v.diamonds_collected, 2), kStatusYellow);
  line.Add(152, Number(v.time_left, 3), kStatusWhite);
  line.Add(216, Number(v.score, 6), kStatusWhite);
}

}  // namespace

StatusLine StatusLineTexts(const ViewState& v) {
  StatusLine line;
  // The blinking texts count in AnimationTick's ticks; unsigned, so the
  // count may run past its top without the blinking stopping.
  const auto tick = static_cast<uint32_t>(v.anim_tick);
  switch (v.game_state) {
    case kUncovering:
    case kWaiting:
    case kEntering:
      Introduction(v, line);
      break;
    case kPaused:
      if ((tick & 512) == 0)
        line.Add(8, "PAUSE KEY TO RESUME", kStatusWhite);
      else
        Counters(v, line);
      break;
    case kOutOfTime:
      if (tick % 512 < 256)
        line.Add(72, "OUT OF TIME", kStatusWhite);
      else
        Counters(v, line);
      break;
    case kConfirmEnd:
      line.Add(40, "END GAME? (Y/N)", kStatusWhite);
      break;
    case kGameOver:
      line.Add(24, "G A M E   O V E R", kStatusWhite);
      break;
    default:  // playing, dead, exit bonus and its end
      Counters(v, line);
      break;
  }
  return line;
}

void DrawStatusLine(const ViewState& view) {
  const StatusLine line = StatusLineTexts(view);
  for (int i = 0; i < line.count; ++i)
    DrawBigText(line.texts[i].x, kStatusTextY, line.texts[i].text,
                line.texts[i].rgb);
}

}  // namespace qz
