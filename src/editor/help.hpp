// The editor's help (F1): five pages of keys and hints, turned with the
// cursor keys and going round at both ends.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qz {

inline constexpr int kHelpPages = 5;

struct EditorHelp {
  int32_t page = 1;  // 1..5; every visit opens on the first
};
extern EditorHelp editor_help;

struct HelpLine {
  int32_t y;  // all lines start at x = 40
  std::string_view text;
  int32_t rgb;
};
const std::vector<HelpLine>& HelpPage(int page);

void RunEditorHelp();

}  // namespace qz
