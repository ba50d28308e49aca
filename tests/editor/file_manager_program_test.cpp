// The file manager through the whole program: saving and loading caves and
// episodes in a fresh program folder, the messages, the empty lists, the
// text map import and a list long enough to scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/file_manager.hpp"
#include "editor_run.hpp"
#include "resources/cave_files.hpp"
#include "resources/listings.hpp"

namespace qz {
namespace {

using testing::Editing;
using testing::EditorRun;
using testing::kF2;
using testing::kF3;
using testing::kF4;
using testing::kF5;
using testing::On;

// Type() sends a character as its own key code, which holds for digits and capitals only. '-' is
// 0x2D as a character but 0xBD as a key, so a minus needs this code with '-' beside it.
constexpr int kMinusKey = 0xBD;

bool InFiles() { return On(EditorScreen::kFiles); }

// A cave unlike any built-in one: a 20 x 14 box of diamonds.
CaveRecord DiamondBox(int time) {
  // Map cells count from 1, so both loops start there. Cells outside the 20 x 14 box keep what a
  // new record holds, and `time` lets a test tell one box from another.
  CaveRecord r;
  r.time = time;
  r.diamonds_needed = 3;
  r.diamond_points = 4;
  r.color_scheme = 0x020304;
  r.width = 20;
  r.height = 14;
  for (int x = 1; x <= 20; ++x)
    for (int y = 1; y <= 14; ++y) r.map[CellIndex(x, y)] = tile::kDiamond;
  return r;
}

// The body only queues steps; they are carried out inside Run(). Locals the steps write to, such
// as `saved`, are therefore captured by reference and must live until Run() returns.
TEST_F(EditorRun, ACaveSavedAsTestIsListedAndLoadsBackAsItWas) {
  CaveRecord saved;
  EnterEditor();
  Press('4');  // a diamond, so the cave is not the built-in one
  MouseToCell(5, 5);
  Click(true, false);
  Press(kF4);
  Press(vk::kF1);
  Type("TEST");
  // The 60 ms wait after the last key press gives the frame time to be drawn before this looks at
  // it; the 20 here delays the step that follows. Only four characters are compared, so anything
  // drawn after the name does not matter.
  Then([this] { EXPECT_EQ(TextAt(96, 104).substr(0, 4), "TEST"); }, 20);
  Press(vk::kReturn);
  Then(
      [&] {
        EXPECT_EQ(file_manager.mode, fm_mode::kMenu);
        EXPECT_EQ(TextAt(40, 192), kSavedMessage);
        // Taken once the save is reported, and the yardstick for both the later load and the
        // file's own bytes.
        saved = episode.Cave(1);
        EXPECT_EQ(saved.map[CellIndex(5, 5)], tile::kDiamond);
      },
      20);
  Press(kF2);
  Then(
      [this] {
        // A list row is ten characters: a mark, the name padded to eight, and a mark. The marks
        // are > and < on the cursor's row and blanks elsewhere.
        EXPECT_EQ(TextAt(80, 96), ">TEST    <");
        EXPECT_EQ(ShownAt(80, 96)->rgb, rgb::kWhite);
      },
      20);
  // The first Esc leaves the list for the file manager's menu, the second leaves the file manager
  // for the editor.
  Press(vk::kEscape);
  Press(vk::kEscape);
  Press(kF3);  // the cave is made anew, then loaded back from the file
  Press(vk::kReturn);
  Press(vk::kDown, 3, 0);
  Then([] { EXPECT_NE(episode.Cave(1), CaveRecord{}); });
  Press(kF4);
  Press(kF2);
  Press(vk::kReturn);
  Then([&] {
    EXPECT_TRUE(Editing());  // the file manager closed by itself
    EXPECT_EQ(episode.Cave(1), saved);
    EXPECT_EQ(grid.tiles, saved.map);
    EXPECT_EQ(editor.view_row, 1);
    EXPECT_EQ(editor.scheme, saved.color_scheme);
  });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  // A step whose condition never came true stays in the queue with all those behind it, and its
  // checks never run. Without this line such a run could pass unnoticed.
  EXPECT_TRUE(Finished());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"TEST.LEV"});
  const std::vector<uint8_t> bytes = folder.Read("TEST.LEV");
  CaveRecord from_file;
  // ASSERT, so that a failed decode ends the test before the record is compared.
  ASSERT_EQ(DecodeCaveFile(bytes.data(), bytes.size(), &from_file), "");
  EXPECT_EQ(from_file, saved);
}

TEST_F(EditorRun, AnEpisodeSavedAsTestLoadsBackAndShowsInTheMenu) {
  Episode saved;
  bool listed = false;
  // `menu_texts` holds just the last menu frame, so the name is looked for at every pump and the
  // flag stays set once it has been seen, with the cursor on the row or not.
  watch = [&] {
    for (const DrawnText& t : menu_texts)
      if (t.text == " TEST     " || t.text == ">TEST    <") listed = true;
  };
  EnterEditor();
  Press(kF4);
  Press(kF3);
  Type("TEST");
  Press(vk::kReturn);
  Then(
      [&] {
        EXPECT_EQ(TextAt(40, 192), kSavedMessage);
        // Copied while the file manager is still open, so that nothing the menu does later to the
        // global episode gets into the comparison.
        saved = episode;
      },
      20);
  Press(vk::kEscape);
  KeyWhen(Editing, vk::kEscape);
  KeyWhen(testing::InMenu, kF5);  // the menu's browser
  Press(vk::kEscape);
  KeyWhen(testing::InMenu, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_TRUE(listed);
  Episode from_file;
  ASSERT_EQ(LoadEpisodeFile(folder.File("TEST.EPI"), &from_file), "");
  // ToBytes writes through a bare pointer, so both buffers get their full size first.
  std::vector<uint8_t> a(Episode::kBytes), b(Episode::kBytes);
  saved.ToBytes(a.data());
  from_file.ToBytes(b.data());
  EXPECT_EQ(a, b);
}

// The name takes blank, digits, capitals and "-", eight at most; a name
// typed for one save is gone when the other is chosen.
TEST_F(EditorRun, TheTypedNameKeepsEightCharactersAndStartsEmptyEachTime) {
  EnterEditor();
  Press(kF4);
  Press(vk::kF1);
  Type("AB");
  Press(kMinusKey, 1, '-');
  Press(vk::kSpace, 1, ' ');
  Type("12XYZ");    // the ninth is dropped
  // 't' is 0x74, the same number as kF5. It must not act as that key while a name is being typed;
  // the Backspace below still finds the name in place and shortens it.
  Press('t', 't');  // a typed lower-case letter is no key of its own
  Then([this] {
    EXPECT_EQ(file_manager.name, "AB- 12XY");
    EXPECT_EQ(TextAt(232, 64), "A");
  });
  Press(vk::kBack);
  Then([] { EXPECT_EQ(file_manager.name, "AB- 12X"); });
  Press(vk::kEscape);
  Press(kF3);
  Then(
      [this] {
        EXPECT_EQ(file_manager.name, "");
        EXPECT_EQ(TextAt(40, 64), "   save intermission");
      },
      20);
  Press(vk::kEscape);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  // Both names were left with Esc and never confirmed with Enter, so no file may exist.
  EXPECT_TRUE(folder.Names().empty());
}

// Blanks at either end of a typed name are dropped; a name of nothing
// else, or none at all, saves nothing and the menu says so.
TEST_F(EditorRun, BlanksAroundANameGoAndAnEmptyNameSavesNothing) {
  // " TEST-1 " is exactly eight characters with its blanks, so it fits the limit and is cut to
  // "TEST-1" only on saving. All cases run in one visit to the file manager, one after the other.
  const struct {
    int save_key;
    const char* typed;
    const char* message;
  } cases[] = {
      {vk::kF1, "", kNoNameMessage}, {vk::kF1, "   ", kNoNameMessage},
      {kF3, "  ", kNoNameMessage},   {vk::kF1, " TEST-1 ", kSavedMessage},
      {kF3, "  AB", kSavedMessage},
  };
  EnterEditor();
  Press(kF4);
  for (const auto& c : cases) {
    Press(c.save_key);
    for (const char* ch = c.typed; *ch != 0; ++ch) {
      if (*ch == ' ') {
        Press(vk::kSpace, 1, ' ');
      } else if (*ch == '-') {
        Press(kMinusKey, 1, '-');
      } else {
        Press(*ch, *ch);
      }
    }
    Press(vk::kReturn);
    // `c` is captured by value because the step runs in Run(), long after this loop has moved on.
    Then(
        [this, c] {
          EXPECT_EQ(file_manager.mode, fm_mode::kMenu) << c.typed;
          EXPECT_EQ(TextAt(40, 192), c.message) << c.typed;
        },
        20);
  }
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"AB.EPI", "TEST-1.LEV"}));
}

TEST_F(EditorRun, AFailedSaveSaysSoAndLeavesTheEarlierFileWhole) {
  const std::vector<uint8_t> earlier = EncodeCaveFile(DiamondBox(77));
  folder.Write("keep.lev", earlier);
  EnterEditor();
  Press(kF4);
  Press(vk::kF1);
  Type("KEEP");
  Then([] { FailAtomicWritesAt(AtomicWriteStep::kRename); });
  Press(vk::kReturn);
  Press('Y');  // over the file that is there
  Then(
      [&] {
        FailAtomicWritesAt(AtomicWriteStep::kNone);
        EXPECT_EQ(TextAt(40, 192), kFailed);
        EXPECT_TRUE(InFiles());
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"keep.lev"});
        EXPECT_EQ(folder.Read("keep.lev"), earlier);
      },
      20);
  // Saved again, the file of the same name in another case is replaced.
  Press(vk::kF1);
  Type("KEEP");
  Press(vk::kReturn);
  Press('Y');
  Then([this] { EXPECT_EQ(TextAt(40, 192), kSavedMessage); }, 20);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  FailAtomicWritesAt(AtomicWriteStep::kNone);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"keep.lev"});
  EXPECT_NE(folder.Read("keep.lev"), earlier);
}

// A save under the name of a file already there, in any case, asks first:
// N or Esc goes back to the name, as typed, to change it; Y writes over
// the file; other keys wait for the answer.
TEST_F(EditorRun, SavingOverAFileAsksFirst) {
  const std::vector<uint8_t> cave = EncodeCaveFile(DiamondBox(77));
  const std::vector<uint8_t> episode_bytes = EncodeEpisodeFile(Episode{});
  folder.Write("MINE.LEV", cave);
  folder.Write("mine.epi", episode_bytes);
  const auto asking = [this](bool yes) {
    return [this, yes] {
      EXPECT_EQ(file_manager.asking, yes);
      EXPECT_EQ(TextAt(40, 152), yes ? kReplaceQuestion : "(nothing)");
      EXPECT_EQ(TextAt(40, 136), yes ? kFileExists : "(nothing)");
      EXPECT_NE(file_manager.mode, fm_mode::kMenu);
    };
  };
  EnterEditor();
  Press(kF4);
  Press(vk::kF1);
  Type("MINE");
  Press(vk::kReturn);
  Then(asking(true), 20);
  Press('N');
  Then(asking(false), 20);
  Then([] { EXPECT_EQ(file_manager.name, "MINE"); });
  Press(vk::kBack);
  Type("2");
  Press(vk::kReturn);  // a new name: saved at once
  Then([this] { EXPECT_EQ(TextAt(40, 192), kSavedMessage); }, 20);
  Press(vk::kF1);
  Type("MINE");
  Press(vk::kReturn);
  Press(vk::kReturn);  // no answer
  Press('Q');
  Then(asking(true), 20);
  Then([this, &cave] { EXPECT_EQ(folder.Read("MINE.LEV"), cave); });
  Press('Y');
  Then(
      [this] {
        EXPECT_EQ(file_manager.mode, fm_mode::kMenu);
        EXPECT_EQ(TextAt(40, 192), kSavedMessage);
      },
      20);
  Press(vk::kF1 + 2);  // an episode over "mine.epi"
  Type("MINE");
  Press(vk::kReturn);
  Then(asking(true), 20);
  Press(vk::kEscape);
  Then(asking(false), 20);
  Press(vk::kEscape);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"MIN2.LEV", "MINE.LEV", "mine.epi"}));
  EXPECT_NE(folder.Read("MINE.LEV"), cave);
  EXPECT_EQ(folder.Read("mine.epi"), episode_bytes);
}

// A file that is no cave file, and one whose stream is no cave, leave
// the cave, the episode and the file manager as they were.
TEST_F(EditorRun, AFileOfAnotherKindIsTheWrongFormatAndChangesNothing) {
  // Three ways to fail: A has a spoilt first byte, B begins with the cave signature but carries an
  // episode's data, and C is only two bytes long. The first two give the wrong format message, C
  // the general failure.
  std::vector<uint8_t> not_a_cave = EncodeCaveFile(DiamondBox(5));
  not_a_cave[0] = 'X';
  folder.Write("A.LEV", not_a_cave);
  std::vector<uint8_t> episode_bytes = EncodeEpisodeFile(Episode{});
  episode_bytes.erase(episode_bytes.begin(), episode_bytes.begin() + 16);
  const std::string cave_signature = kCaveSignature;
  episode_bytes.insert(episode_bytes.begin(), cave_signature.begin(),
                       cave_signature.end());
  folder.Write("B.LEV", episode_bytes);
  folder.Write("C.LEV", {'Q', 'U'});
  CaveRecord before;
  Plane tiles{};
  EnterEditor();
  Then([&] {
    before = episode.Cave(1);
    tiles = grid.tiles;
  });
  Press(kF4);
  for (int i = 0; i < 3; ++i) {
    Press(kF2);
    // Each visit to the list starts on its first row, so `i` presses reach A, B and C in turn; for
    // 0 nothing is pressed.
    Press(vk::kDown, i, 0);
    Press(vk::kReturn);
    Then(
        [this, &before, &tiles, i] {
          SCOPED_TRACE(i);
          EXPECT_EQ(TextAt(40, 192), i == 2 ? kFailed : kWrongFormat);
          EXPECT_TRUE(InFiles());
          EXPECT_EQ(file_manager.mode, fm_mode::kMenu);
          EXPECT_EQ(episode.Cave(1), before);
          EXPECT_EQ(grid.tiles, tiles);
        },
        20);
  }
  Press(kF4);  // choosing a mode clears the message
  Then([] { EXPECT_EQ(file_manager.message, ""); });
  Press(vk::kEscape);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

TEST_F(EditorRun, WithoutFilesTheListsSayRedAndEnterChangesNothing) {
  Plane tiles{};
  EnterEditor();
  Then([&] { tiles = grid.tiles; });
  Press(kF4);
  Press(kF5);
  Then(
      [this] {
        // ShownAt gives nullptr when nothing was drawn there, and the colour check below
        // dereferences it. ASSERT leaves only this step, not the whole test.
        ASSERT_NE(ShownAt(40, 96), nullptr);
        EXPECT_EQ(TextAt(40, 96), "   NO IMPORT");
        EXPECT_EQ(TextAt(40, 104), "     FILES");
        EXPECT_EQ(ShownAt(40, 96)->rgb, 0xFF0000);
        EXPECT_EQ(ShownAt(40, 104)->rgb, 0xFF0000);
        EXPECT_EQ(TextAt(40, 64), "     import map");
      },
      20);
  Press(vk::kReturn);
  Then([&] {
    EXPECT_TRUE(InFiles());
    EXPECT_EQ(file_manager.mode, fm_mode::kMenu);
    EXPECT_EQ(file_manager.message, "");
    EXPECT_EQ(grid.tiles, tiles);
  });
  Press(kF2);
  Then(
      [this] {
        EXPECT_EQ(TextAt(40, 96), " NO CAVE FILES ");
        EXPECT_EQ(ShownAt(40, 96)->rgb, 0xFF0000);
      },
      20);
  // Enter on an empty list goes back to the menu, so a single Esc then closes the file manager,
  // where an open list takes two.
  Press(vk::kReturn);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

TEST_F(EditorRun, ATextMapImportsIntoTheEditedCave) {
  // In the second matrix row P is column 2, d 4, o 13, B 14 and x 15, which are the cells checked
  // below. The comment line does not count as a row, so the next line of W is row 3.
  folder.Write("room.map", [] {
    const std::string text =
        "TIME 200\nREQUIRE 7\nWIDTH 20\nHEIGHT 14\nCOLOUR5 2\n"
        "MAPSTART\nWWWWWWWWWWWWWWWWWWWW\nWP.dr.......oBx....W\n"
        "# a comment inside the matrix\nWWWWWWWWWWWWWWWWWWWW\nMAPEND\n";
    return std::vector<uint8_t>(text.begin(), text.end());
  }());
  // This matrix breaks off after one short row, with no MAPEND.
  folder.Write("bad.map", [] {
    const std::string text = "TIME 100\nMAPSTART\nWWW\n";
    return std::vector<uint8_t>(text.begin(), text.end());
  }());
  EnterEditor();
  Press(kF5);  // into cave B
  Press(kF4);
  Press(kF5);
  Then(
      [this] {
        // The list is in order of name and in capitals: BAD comes first although room.map was
        // written first.
        EXPECT_EQ(TextAt(80, 96), ">BAD     <");
        EXPECT_EQ(TextAt(80, 104), " ROOM     ");
      },
      20);
  Press(vk::kReturn);
  Then([this] { EXPECT_EQ(TextAt(40, 192), "LOAD MAP MATRIX"); }, 20);
  Press(kF5);
  Press(vk::kDown);
  Press(vk::kReturn);
  Then([] {
    EXPECT_TRUE(Editing());
    EXPECT_EQ(grid.width, 20);
    EXPECT_EQ(grid.Tile(2, 2), tile::kHero);
    EXPECT_EQ(grid.Tile(4, 2), tile::kDiamond);
    EXPECT_EQ(grid.Tile(13, 2), tile::kSquareUp);
    EXPECT_EQ(grid.Tile(14, 2), tile::kButterflyUp + 1);
    EXPECT_EQ(grid.Tile(1, 3), tile::kBlock);
    EXPECT_EQ(editor.scheme, 0x020B09);
  });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
  const CaveRecord& b = episode.Cave(2);
  EXPECT_EQ(b.time, 200);
  EXPECT_EQ(b.diamonds_needed, 7);
  // No line of the text sets this value, so the 50 does not come from the file.
  EXPECT_EQ(b.magic_wall_time, 50);
  EXPECT_EQ(b.map[CellIndex(15, 2)], tile::kExpandingWall);
}

TEST_F(EditorRun, AListOfTwentyFilesScrollsAfterTheThirteenthRow) {
  const std::vector<uint8_t> cave = EncodeCaveFile(DiamondBox(9));
  for (int i = 1; i <= 20; ++i) {
    const std::string n = std::to_string(i);
    // The leading zero makes the order by name the order by number: F02 comes before F10.
    folder.Write(std::string(n.size() < 2 ? "F0" : "F") + n + ".LEV", cave);
  }
  EnterEditor();
  Press(kF4);
  Press(kF2);
  // Rows lie 8 apart from y 96 to 192, which makes 13. Twelve presses take the cursor from 1 to
  // 13, the last row that shows without scrolling.
  Press(vk::kDown, 12, 0);
  Then(
      [this] {
        EXPECT_EQ(file_manager.top, 1);
        EXPECT_EQ(TextAt(80, 96), " F01      ");
        EXPECT_EQ(TextAt(80, 192), ">F13     <");
      },
      20);
  // 13 + 10 would be 23, but the cursor stops at 20. With 13 rows shown the top is then 20 - 12 =
  // 8.
  Press(vk::kDown, 10, 0);  // three past the end of the list
  Then(
      [this] {
        EXPECT_EQ(file_manager.cursor, 20);
        EXPECT_EQ(file_manager.top, 8);
        EXPECT_EQ(TextAt(80, 96), " F08      ");
        EXPECT_EQ(TextAt(80, 192), ">F20     <");
      },
      20);
  Press(vk::kUp, 19, 0);
  Then(
      [this] {
        EXPECT_EQ(file_manager.cursor, 1);
        EXPECT_EQ(file_manager.top, 1);
        EXPECT_EQ(TextAt(80, 96), ">F01     <");
      },
      20);
  Press(vk::kEscape);
  Press(vk::kEscape);
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

// An internal episode loads as the episode in memory, and the editor then
// shows its cave; the menu's own choice stays where it was.
TEST_F(EditorRun, LoadingAnInternalEpisodeClosesTheFileManager) {
  folder.Write("MINE.EPI", EncodeEpisodeFile([] {
                 Episode e;
                 e.Cave(1) = DiamondBox(3);
                 return e;
               }()));
  EnterEditor();
  Press(kF4);
  // The same key as kF4; inside the file manager it opens the list of episodes to load.
  Press(vk::kF1 + 3);
  Then(
      [this] {
        // Internal episodes in yellow and olive, the file after them in grey.
        EXPECT_EQ(ShownAt(80, 96)->rgb, rgb::kYellow);
        EXPECT_EQ(ShownAt(80, 104)->rgb, rgb::kOlive);
        EXPECT_EQ(TextAt(80, 176), " MINE     ");
        EXPECT_EQ(ShownAt(80, 176)->rgb, rgb::kGrey);
      },
      20);
  // MINE stands at y 176, ten rows below the first at 96, so ten presses reach it.
  Press(vk::kDown, 10, 0);
  Press(vk::kReturn);
  Then([] {
    EXPECT_TRUE(Editing());
    EXPECT_EQ(episode.Cave(1), DiamondBox(3));
    EXPECT_EQ(grid.Tile(2, 2), tile::kDiamond);
    // Still 1 although the eleventh row was loaded: loading here does not move the menu's
    // selection.
    EXPECT_EQ(listings.selected_episode, 1);
  });
  Press(kF4);
  Press(vk::kF1 + 3);
  // The third row is an internal episode. Loading it must replace MINE's cave in memory, which the
  // last check of the step shows.
  Press(vk::kDown, 2, 0);
  Press(vk::kReturn);
  Then([] {
    EXPECT_TRUE(Editing());
    EXPECT_EQ(episode.Cave(1).width, grid.width);
    EXPECT_NE(episode.Cave(1), DiamondBox(3));
  });
  LeaveEditorAndGame();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Finished());
}

}  // namespace
}  // namespace qz
