// The menu's pages as drawn: texts, colours, the high-score page's cursor,
// the browsers' rows, the sparkle and the page frame's coverage.
#include "frontend/screens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/high_scores.hpp"
#include "frontend/menu.hpp"
#include "frontend/startup.hpp"
#include "platform/display.hpp"
#include "platform/draw.hpp"
#include "platform/files.hpp"
#include "platform/window.hpp"
#include "resources/images.hpp"
#include "resources/listings.hpp"
#include "temp_folder.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

// Draws the menu's pages directly on a headless host, without the program's main loop. SetUp
// brings up the devices and the startup resources and fills the global menu with its images. Each
// test then sets the state a page depends on, calls Draw, and checks either the texts kept for
// that frame or a copy of its pixels.
struct Screens : ::testing::Test {
  testing::ScopedHeadlessHost scoped;
  testing::TempFolder folder;
  std::vector<DrawnText> texts;

  void SetUp() override {
    // Set before anything is loaded, so the program's folder is already the fresh temporary one.
    SetProgramDirectory(folder.Dir());
    ASSERT_TRUE(StartDevices());
    ASSERT_TRUE(LoadStartupResources());
    menu.backdrop = LoadPackImage("02-exit2.tga", MakeScheme(1, 14, 6));
    menu.frame_piece = LoadPackImage("helpframe.tga", MakeScheme(1, 14, 6));
    menu.logo = LoadPackImage("vxlogo.tga", 0);
    // Spot 0 gives a frame without the sparkle; the sparkle test uses it as its baseline.
    menu.csill_spot = 0;
    menu.cipo_phase = -1;
    menu.szem_step = 0;
    KeepDrawnTexts(&texts);
  }
  void TearDown() override {
    // Unhooked first, because the drawing code holds a pointer to texts, which dies with the
    // fixture.
    KeepDrawnTexts(nullptr);
    FreeImage(menu.backdrop);
    FreeImage(menu.frame_piece);
    FreeImage(menu.logo);
    StopDevices();
  }

  void Draw(int32_t screen) {
    menu.screen = screen;
    DrawMenuScreen();
  }
  // The last text drawn at exactly this position, or nullptr. The result points into texts, so
  // look it up again after each Draw.
  const DrawnText* At(int x, int y) const {
    const DrawnText* found = nullptr;
    for (const DrawnText& t : texts)
      if (t.x == x && t.y == y) found = &t;
    return found;
  }
  // A copy, since the next Draw paints over the same buffer.
  std::vector<uint16_t> Frame() const {
    const uint16_t* f = FrameBuffer();
    return {f, f + kScreenWidth * kScreenHeight};
  }
};

// Packs the parts as 0xRRGGBB without masking, so each must be 0 to 255: Rgb(111, 111, 0) is
// 0x6F6F00.
int32_t Rgb(int r, int g, int b) { return r << 16 | g << 8 | b; }

TEST_F(Screens, TheHeroesPageFadesDownTheTableAndBlinksTheTypingCursor) {
  high_scores.table.Entry(1).score = 1234567;  // shows its last six digits
  high_scores.naming_entry = 0;
  Draw(menu_screen::kHeroes);
  EXPECT_EQ(At(112, 16)->text, "HEROES");
  EXPECT_EQ(At(114, 18)->rgb, rgb::kBlack);
  for (int k = 1; k <= 10; ++k) {
    // Each row is 16 darker than the one above: entry 1 has 255, entry 10 has 255 - 144 = 111 and
    // sits at y = 48 + 144 = 192.
    const int i = k - 1, level = 255 - 16 * i;
    const DrawnText* name = At(40, 48 + 16 * i);
    const DrawnText* score = At(184, 48 + 16 * i);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(name->text, k % 2 == 1 ? "QUARVEL" : " ZINT");
    EXPECT_EQ(name->rgb, Rgb(level, level, 0));
    EXPECT_EQ(score->text, k == 1 ? "234567" : "000000");
    EXPECT_EQ(score->rgb, Rgb(level, level, level));
  }
  EXPECT_EQ(At(40, 192)->rgb, Rgb(111, 111, 0));

  // Entry 3 is the third row, so its name is at y = 48 + 2 * 16 = 80.
  high_scores.naming_entry = 3;
  high_scores.table.Entry(3).SetName("AB");
  // Two full blinks of 16 frames: the cursor shows in frames 0 to 7 and 16 to 23 and is gone in
  // the others, while the colour stays the same.
  for (int frame = 0; frame < 32; ++frame) {
    menu.frame_count = frame;
    Draw(menu_screen::kHeroes);
    EXPECT_EQ(At(40, 80)->text, frame % 16 < 8 ? "AB%" : "AB") << frame;
    EXPECT_EQ(At(40, 80)->rgb, rgb::kBrightGreen);
  }
  high_scores.naming_entry = 0;
}

// A save that fails (a full disk) leaves the entry in memory only: the
// page shows it in red with a word below the table, until a later save
// keeps the whole table; an entry pushed down keeps its mark.
TEST_F(Screens, TheHeroesPageSaysWhichScoresWereNotSaved) {
  const auto name_entry = [](int32_t score, const char* name, bool fail) {
    ASSERT_NE(OfferScore(score), 0);
    for (const char* c = name; *c != '\0'; ++c) HandleNamingKey(*c);
    FailAtomicWritesAt(fail ? AtomicWriteStep::kWrite : AtomicWriteStep::kNone);
    HandleNamingKey(vk::kReturn);
    FailAtomicWritesAt(AtomicWriteStep::kNone);
  };
  const auto red_names = [this] {
    std::vector<std::string> names;
    for (int k = 1; k <= 10; ++k) {
      const DrawnText* name = At(40, 48 + 16 * (k - 1));
      const DrawnText* score = At(184, 48 + 16 * (k - 1));
      if (name->rgb == rgb::kRed && score->rgb == rgb::kRed)
        names.push_back(name->text);
    }
    return names;
  };
  const auto word = [this] {
    const DrawnText* w = At(48, 200);
    return w != nullptr && w->rgb == rgb::kRed ? w->text : std::string();
  };
  Draw(menu_screen::kHeroes);
  EXPECT_EQ(word(), "");

  name_entry(500, "ANN", true);
  Draw(menu_screen::kHeroes);
  EXPECT_EQ(red_names(), std::vector<std::string>{"ANN"});
  EXPECT_EQ(word(), kScoreNotSaved);
  EXPECT_TRUE(folder.Names().empty());

  name_entry(900, "BOB", true);  // above ANN, which moves down
  Draw(menu_screen::kHeroes);
  EXPECT_EQ(red_names(), (std::vector<std::string>{"BOB", "ANN"}));

  name_entry(300, "CY", false);  // keeps all three
  Draw(menu_screen::kHeroes);
  EXPECT_TRUE(red_names().empty());
  EXPECT_EQ(word(), "");
  high_scores.table = HighScoreTable{};
  ASSERT_TRUE(LoadHighScores());
  EXPECT_EQ(high_scores.table.Entry(2).Name(), "ANN");
}

TEST_F(Screens, ABrowserDrawsItsEntriesWithTheCursorMarked) {
  const FileList saved = listings.episodes;
  // Names are padded to eight characters, so a row is ten wide with its markers or blanks. The
  // last field picks the colours: yellow and olive for 1, white and grey for 0.
  listings.episodes.entries = {{"ONE     ", "*1", 1},
                               {"TWO     ", "*2", 1},
                               {"THREE   ", "3.EPI", 0},
                               {"FOUR    ", "4.EPI", 0},
                               {"FIVE    ", "5.EPI", 0}};
  struct Case {
    int cursor;
    int row;
    const char* text;
    int32_t rgb;
  };
  const Case cases[] = {
      {1, 1, ">ONE     <", rgb::kYellow},
      {1, 2, " TWO      ", rgb::kOlive},
      {4, 4, ">FOUR    <", rgb::kWhite},
      {4, 5, " FIVE     ", rgb::kGrey},
  };
  for (const Case& c : cases) {
    menu.cursor = c.cursor;
    menu.top = 1;
    Draw(menu_screen::kEpisodes);
    int rows = 0;
    // Only list rows start at x = 80, so this also shows that nothing is drawn past the fifth
    // entry.
    for (const DrawnText& t : texts) rows += t.x == 80 ? 1 : 0;
    EXPECT_EQ(rows, 5);
    const DrawnText* row = At(80, 56 + 8 * c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text, c.text);
    EXPECT_EQ(row->rgb, c.rgb);
  }
  EXPECT_EQ(At(56, 32)->text, "INTERMISSIONS");
  listings.episodes = saved;
}

TEST_F(Screens, TheSparkleLandsOnItsSpotAndNowhereElse) {
  menu.csill_spot = 0;
  Draw(menu_screen::kMain);
  const auto without = Frame();
  // The two frames differ only in this value, so every changed pixel belongs to the sparkle, which
  // must stay within x 248 to 270 and y 20 to 38.
  menu.csill_spot = 6;
  Draw(menu_screen::kMain);
  const auto with = Frame();
  int changed = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (with[y * kScreenWidth + x] == without[y * kScreenWidth + x]) continue;
      ++changed;
      EXPECT_TRUE(x >= 248 && x < 248 + 23 && y >= 20 && y < 20 + 19)
          << x << "," << y;
    }
  }
  // Without this, a sparkle that was never drawn would pass the loop above.
  EXPECT_GT(changed, 0);
}

TEST_F(Screens, EveryPageCoversTheWholeScreen) {
  // Nothing clears the screen first, so a page must leave no pixel of the
  // frame before it: draw it over two different fillings and compare.
  using namespace menu_screen;
  for (int32_t screen :
       {kMain, kHelp, kCredits, kEpisodes, kHeroes, kTilesets}) {
    for (int32_t scroll = 1; scroll <= 8; ++scroll) {
      menu.backdrop_scroll = scroll;
      // 0x0841 and 0xF7BE are bitwise complements, so a pixel the page leaves untouched differs
      // between the two passes.
      std::fill_n(FrameBuffer(), kScreenWidth * kScreenHeight, 0x0841);
      Draw(screen);
      const auto first = Frame();
      std::fill_n(FrameBuffer(), kScreenWidth * kScreenHeight, 0xF7BE);
      Draw(screen);
      EXPECT_EQ(Frame(), first) << "screen " << screen << " scroll " << scroll;
    }
  }
}

TEST_F(Screens, TheEditorsFrameWithARisingBackdropCoversTheScreenToo) {
  for (int32_t offset = -8; offset <= -1; ++offset) {
    std::vector<uint16_t> frames[2];
    for (int pass = 0; pass < 2; ++pass) {
      std::fill_n(FrameBuffer(), kScreenWidth * kScreenHeight,
                  pass == 0 ? 0x0841 : 0xF7BE);
      // DrawPageFrame is called here without DrawMenuScreen, so the test begins the frame itself.
      BeginFrame();
      DrawPageFrame(menu.backdrop, offset, menu.frame_piece, 48,
                    {Heading(64, 24, "FILE MANAGER")});
      frames[pass] = Frame();
    }
    EXPECT_EQ(frames[0], frames[1]) << offset;
  }
  // A heading's black shadow lies two pixels right of and below its text: (66, 26) for (64, 24).
  EXPECT_EQ(At(66, 26)->rgb, rgb::kBlack);
  EXPECT_EQ(At(64, 24)->rgb, rgb::kYellow);
}

TEST_F(Screens, TheFixedLinesFitTheirPlaces) {
  // Pages end at the inner box's right edge; the title's last lines must
  // stop short of the logo at x = 270.
  for (const auto* lines : {&HelpLines(), &PadHelpLines(), &CreditLines()})
    for (const PageLine& l : *lines)
      EXPECT_LE(l.x + BigTextWidth(l.text), 288) << l.text;
  for (const PageLine& l : TitleFooterLines())
    EXPECT_LE(l.x + BigTextWidth(l.text), 270) << l.text;
  EXPECT_EQ(CreditLines().size(), 12u);
}

}  // namespace
}  // namespace qz
