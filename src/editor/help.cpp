#include "editor/help.hpp"

#include <array>
#include <string>

#include "base/text.hpp"
#include "editor/editor.hpp"
#include "platform/draw.hpp"
#include "platform/window.hpp"

namespace qz {

EditorHelp editor_help;

namespace {

constexpr int32_t kW = rgb::kWhite;
constexpr int32_t kG = rgb::kGrey;
constexpr int32_t kB = rgb::kBrightGreen;
constexpr int32_t kPageBlue = 0x0000FF;

using Page = std::vector<HelpLine>;

const std::array<Page, kHelpPages>& Pages() {
  static const std::array<Page, kHelpPages> pages = {{
      {{64, "use_the_cursor_keys_to_scroll", kW},
       {72, "the_game_area_left_mouse_key", kW},
       {80, "places_the_selected_tile_using", kW},
       {88, "the_current_ink_size_right_key", kW},
       {96, "erases_the_selected_blocks.", kW},
       {112, "use_the_function_keys_shown", kW},
       {120, "at_the_top_of_the_screen", kW},
       {128, "use_shift_key_to_act_reversal", kW},
       {136, "for_example:press_f5_to_step", kG},
       {144, "to_the_next_cave.press_it", kG},
       {152, "with_shift_to_step_to_previous", kG},
       {160, "this_rule_applied_in_the_sub", kW},
       {168, "menus_to_increment_or", kW},
       {176, "decrement_numeric_values.", kW}},
      {{64, "press_coma_or_dot_keys_to_step", kW},
       {72, "between_game_tiles_or_use_its", kW},
       {80, "shortcut_keys_at_the_top_row", kW},
       {88, "of_your_keyboard as follows", kW},
       {96, "tilde,numbers,minus_and", kW},
       {104, "plus_keys.use_space_bar_to", kW},
       {112, "select_the_empty_block.", kW},
       {120, "this_acts_as_same_as_the_right", kW},
       {128, "mouse_key.", kW}},
      {{64, "    key_descriptions", kB},
       {80, "f2-set_cave_properties_sizes", kW},
       {88, "_  time_limits,points _etc", kW},
       {96, "f3-create_new_cave.this", kW},
       {104, "_  erases_the_current_and", kW},
       {112, "_  fills_with_the_selected", kW},
       {120, "_  fill_pattern", kW},
       {128, "f4-manage_external_files_you", kW},
       {136, "_  can_also_load_internal", kW},
       {144, "_  intermission_files_which", kW},
       {152, "_  are_shown_as_yellow_in", kW},
       {160, "_  load_intermission_menu", kW}},
      {{64, "f5-step_between_caves_use", kW},
       {72, "_  the_shift_key_to_step", kW},
       {80, "_  backward_the_cave_names", kW},
       {88, "_  are_from_A_to_P_the", kW},
       {96, "_  caves_from_X1_to_X4", kW},
       {104, "_  stand_for_bonus_levels", kW},
       {112, "f6-set_the_color_scheme_for", kW},
       {120, "_  this_cave.", kW},
       {128, "f7-set_the_drawing_ink_size", kW},
       {136, "_  this_applies_only_to_the", kW},
       {144, "_  mouse_operations.", kW},
       {152, "f8-check_out_your_new_cave", kW},
       {160, "_  in_action", kW},
       {168, "f10-prove_it_at_nine_times", kW},
       {176, "_  f9-watch_the_route_found", kW}},
      {{64, "enemy_startup_move_directions", kB},
       {80, "you_can_place_two_kind_of", kW},
       {88, "enemy_objects.at_the_start,", kW},
       {96, "the_game_generates_their", kW},
       {104, "movement_direction.if_this_is", kW},
       {112, "not_that_you_want,you_can_set", kW},
       {120, "the_moving_direction_of_your", kW},
       {128, "enemies_manualy_by_reselecting", kW},
       {136, "them_using_their_shortcut_keys", kW},
       {144, "in_this_case_a_yellow_arrow", kW},
       {152, "indicates_the_direction_of", kW},
       {160, "that_object.press_the_key", kW},
       {168, "again_to_select_an_other", kW},
       {176, "direction.", kW}},
  }};
  return pages;
}

void Draw(const MemoryImage* piece) {
  BeginFrame();
  ClearEditorTexts();
  DrawEditorPage(piece, {Heading(72, 24, "CAVE EDITOR")});
  // The lowest row in use is y 176. The page number stands at y 192, so a longer page must end
  // above that.
  for (const HelpLine& line : HelpPage(editor_help.page))
    EditorText(40, line.y, line.text, line.rgb);
  EditorText(
      40, 192,
      "      " + IntToText(editor_help.page) + "/" + IntToText(kHelpPages),
      kPageBlue);
  EndFrame();
}

}  // namespace

// Pages count from 1 and the array from 0; page must be 1 to kHelpPages, as nothing here checks
// it.
const std::vector<HelpLine>& HelpPage(int page) { return Pages()[page - 1]; }

void RunEditorHelp() {
  editor_help.page = 1;
  MemoryImage* piece = LoadFramePiece(editor.scheme);
  for (;;) {
    PumpMessages();
    Draw(piece);
    // Without a key the page is simply drawn again; the loop does not wait for one.
    if (!KeyAvailable()) continue;
    const int32_t key = ReadKey();
    if (key == vk::kEscape) break;
    int32_t& page = editor_help.page;
    // Back from page 1 gives 5 and forward from 5 gives 1, so HelpPage gets no number out of range
    // from here. A key matches at most one of the two tests and turns one page.
    if (key == vk::kLeft || key == vk::kUp)
      page = page == 1 ? kHelpPages : page - 1;
    if (key == vk::kRight || key == vk::kDown)
      page = page == kHelpPages ? 1 : page + 1;
  }
  // Esc is the only way out of the loop, so the piece is freed once for its one load.
  FreeImage(piece);
}

}  // namespace qz
