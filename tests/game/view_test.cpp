/*
 * Checks the way from game state to pixels: which picture stands for a tile code, how the
 * animation and scroll ticks move their counters, what the status line says, and what the finished
 * frame looks like on a headless host. The state lives in globals (anim, session, grid, listings)
 * that all these tests share, so each test sets what it depends on and several put values back.
 * TakeViewState copies that state into a ViewState, from which the drawing functions work. Frame
 * tests need the devices, font and tileset loaded first, and compare the drawn pixels with the
 * tile images themselves or with a second drawing made another way.
 */
#include "game/view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/session.hpp"
#include "game/status_line.hpp"
#include "platform/display.hpp"
#include "platform/draw.hpp"
#include "platform/font.hpp"
#include "resources/images.hpp"
#include "resources/listings.hpp"
#include "resources/pack_loaders.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

// Brings the counters to a known phase: frames count from 1, and a tick count of 0 lets a test
// foretell on which ticks a picture changes.
void ResetAnimation() {
  anim.anim_tick = 0;
  for (auto* c : {&anim.hero_frame, &anim.run_frame, &anim.exit_frame,
                  &anim.diamond_frame, &anim.magic_frame, &anim.amoeba_frame,
                  &anim.square_frame, &anim.butterfly_frame, &anim.cover_frame,
                  &anim.bonus_frame})
    *c = 1;
}

// Most pictures are a fixed offset plus the counter: hero frame 3 gives 5 + 3 = 8, diamond frame 8
// gives 22 + 8 = 30, square frame 4 gives 40 + 4 = 44. The remaining cases cover codes whose
// picture depends on the state of the game, and codes or frames that have no picture and fall back
// to empty space, 75.
TEST(DisplayedImageTest, AnimatedTilesFollowTheirCounters) {
  ViewState v;
  v.hero_frame = 3;
  v.exit_frame = 1;
  v.diamond_frame = 8;
  v.magic_frame = 2;
  v.square_frame = 4;
  v.amoeba_frame = 3;
  v.bonus_frame = 10;
  // With fewer than 5 collected the exit shows its closed picture, 2; the "open exit" case reaches
  // exactly 5, which is already enough.
  v.diamonds_needed = 5;
  v.game_state = kPlaying;
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; nullptr
    // leaves the common state as it is.
    void (*change)(ViewState&);
    TileCode code;
    int image;
  } cases[] = {
      {"closed exit", nullptr, tile::kExit, 2},
      {"open exit", [](ViewState& s) { s.diamonds_collected = 5; }, tile::kExit,
       1},
      {"hero", nullptr, tile::kHero, 8},
      {"diamond", nullptr, tile::kDiamond, 30},
      {"dormant magic wall", [](ViewState& s) { s.magic_wall_time = 10; },
       tile::kMagicWall, 3},
      {"spent magic wall", nullptr, tile::kMagicWall, 3},
      {"running magic wall", [](ViewState& s) { s.magic_wall_time = -1; },
       tile::kMagicWall, 38},
      {"square", nullptr, tile::kSquare, 44},
      {"amoeba", nullptr, tile::kAmoeba, 47},
      {"slime", nullptr, tile::kSlime, 51},
      {"empty", nullptr, tile::kEmpty, 75},
      {"empty in a bonus flash", [](ViewState& s) { s.bonus_flash = 3; },
       tile::kEmpty, 73},
      {"entrance uncovering", [](ViewState& s) { s.game_state = kUncovering; },
       78, 1},
      {"entrance waiting", [](ViewState& s) { s.game_state = kWaiting; }, 78,
       1},
      {"entrance entering", [](ViewState& s) { s.game_state = kEntering; }, 78,
       78},
      {"entrance stage", nullptr, 80, 80},
      {"rock", nullptr, tile::kRock, 4},
      {"explosion stage", nullptr, 33, 33},
      {"no picture", nullptr, 200, 75},
      {"no picture in a bonus flash", [](ViewState& s) { s.bonus_flash = 3; },
       0, 75},
      {"hero frame out of range", [](ViewState& s) { s.hero_frame = 90; },
       tile::kHero, 75},
  };
  for (const auto& c : cases) {
    // Each case changes its own copy, so a bonus flash or a broken hero frame does not carry over
    // into the next one.
    ViewState s = v;
    if (c.change) c.change(s);
    EXPECT_EQ(DisplayedImage(c.code, s), c.image) << c.what;
  }
  // Six butterfly steps show four pictures, the first one three times.
  std::vector<int> butterfly;
  for (int f = 1; f <= 6; ++f) {
    v.butterfly_frame = f;
    butterfly.push_back(DisplayedImage(tile::kButterfly, v));
  }
  EXPECT_EQ(butterfly, (std::vector<int>{53, 54, 55, 56, 53, 53}));
}

TEST(AnimationTest, RunningHeroShowsEveryOtherRunImage) {
  // The expected pictures are 14, 12, 16, 14 to the left and 20, 18, 22, 20 to the right.
  for (const auto& [direction, first_image] :
       {std::pair{kLeft, 11}, std::pair{kRight, 17}}) {
    ResetAnimation();
    session.hero_mode = 5;
    session.direction = direction;
    std::vector<int> shown;  // the hero's image after each change
    // The same offset as in DisplayedImage. After the reset this is 1 + 5 = 6, so only a real
    // change of picture is recorded below.
    int last = anim.hero_frame + 5;
    for (int t = 1; t <= 64; ++t) {
      AnimationTick();
      const int image = anim.hero_frame + 5;
      if (image != last) {
        // 64 ticks allow four changes, on ticks 16, 32, 48 and 64, which is why four pictures are
        // expected.
        EXPECT_EQ(t % 16, 0) << "changed on tick " << t;
        shown.push_back(image);
        last = image;
      }
    }
    // run_frame 4, 2, 6, 4: three of the six running images in turn.
    const int base = first_image - 1;
    // From one change to the next the run frame goes on by four, counted round six: 4, then 8
    // which is 2, then 6, then 10 which is 4 again.
    EXPECT_EQ(shown,
              (std::vector<int>{base + 4, base + 2, base + 6, base + 4}));
    EXPECT_EQ(session.facing, direction);
  }
  // The session outlives this test; left in this mode, the hero would still be running for whoever
  // ticks the animation next.
  session.direction = 0;
  session.hero_mode = 0;
}

// The view shows 320 by 224 pixels of cave, the 240 lines less 16 for the status line, so
// scrolling ends at width x 16 - 320 and height x 16 - 224. For 64 x 48 cells that is 1024 - 320 =
// 704 and 768 - 224 = 544; for 20 x 14 both come to 0.
TEST(ScrollTest, ViewMovesOnePixelATickAndStaysInsideTheCave) {
  const struct {
    int width, height, target_x, target_y, end_x, end_y;
  } cases[] = {
      {20, 14, 5000, 5000, 0, 0},      // exactly one screen: never scrolls
      {64, 48, 5000, 5000, 704, 544},  // the widest cave
      {40, 22, 100, 50, 100, 50},
      {40, 22, -300, -300, 0, 0},
  };
  for (const auto& c : cases) {
    grid.width = c.width;
    grid.height = c.height;
    session.scroll_x = 0;
    session.scroll_y = 0;
    session.target_scroll_x = c.target_x;
    session.target_scroll_y = c.target_y;
    // At one pixel a tick the longest way takes 704 ticks, so the rest of the 2000 show that the
    // view stays put once it has arrived.
    for (int i = 0; i < 2000; ++i) ScrollTick();
    EXPECT_EQ(session.scroll_x, c.end_x) << c.width;
    EXPECT_EQ(session.scroll_y, c.end_y) << c.height;
  }
  session.scroll_x = 30;
  session.target_scroll_x = 0;
  ScrollTick();
  // The way back is also one pixel a tick, not a jump to the target.
  EXPECT_EQ(session.scroll_x, 29);
  session.scroll_x = 0;
  session.scroll_y = 0;
}

using Texts = std::vector<std::tuple<int, std::string, int32_t>>;

// Turns the status line into a vector that gtest can compare and print whole. Only the first count
// entries are taken; the others are not part of the line.
Texts Line(const ViewState& v) {
  const StatusLine line = StatusLineTexts(v);
  Texts out;
  for (int i = 0; i < line.count; ++i)
    out.emplace_back(line.texts[i].x, line.texts[i].text, line.texts[i].rgb);
  return out;
}

struct StatusLineTest : ::testing::Test {
  // Copied when the fixture is constructed, before SetUp replaces the global list, so that
  // TearDown can put the real one back.
  FileList saved_list = listings.episodes;
  int saved_selected = listings.selected_episode;
  ViewState v;
  void SetUp() override {
    listings.episodes.entries = {{"QUARVEL1", "*QUARVEL1.EPI", 1},
                                 {"MY CAVE ", "my cave.epi", 0}};
    // Entries are selected counting from 1: here 1 is QUARVEL1 and 2 is MY CAVE.
    listings.selected_episode = 1;
    v.cave_number = 1;
    v.lives = 3;
    v.diamonds_needed = 12;
    v.diamonds_collected = 3;
    v.diamond_value = 5;
    v.time_left = 99;
    // Seven digits on purpose: the line has room for six, so the leading 1 must drop out and
    // 234567 remain.
    v.score = 1234567;
  }
  void TearDown() override {
    listings.episodes = saved_list;
    listings.selected_episode = saved_selected;
  }
};

constexpr int32_t W = kStatusWhite, Y = kStatusYellow, G = kStatusGrey;

// Paused and out-of-time messages take turns with the counters, decided by anim_tick alone. The
// pause text changes every 512 ticks and the time text every 256, so the cases sit on both sides
// of those borders.
TEST_F(StatusLineTest, EachGameStateSaysItsOwnThing) {
  const Texts counters = {{8, "12", Y},
                          {40, "@05", W},
                          {104, "03", Y},
                          {152, "099", W},
                          {216, "234567", W}};
  const Texts intro = {{8, "QUARVEL1,", Y}, {152, " 3 MEN A/1", W}};
  const struct {
    uint8_t state;
    int32_t anim_tick;
    Texts texts;
  } cases[] = {
      {kUncovering, 0, intro},
      {kWaiting, 0, intro},
      {kEntering, 0, intro},
      {kPlaying, 0, counters},
      {kDead, 0, counters},
      {kExitBonus, 0, counters},
      {kExitDone, 0, counters},
      {kPaused, 0, {{8, "PAUSE KEY TO RESUME", W}}},
      {kPaused, 511, {{8, "PAUSE KEY TO RESUME", W}}},
      {kPaused, 512, counters},
      {kPaused, 1023, counters},
      {kPaused, 1024, {{8, "PAUSE KEY TO RESUME", W}}},
      {kOutOfTime, 255, {{72, "OUT OF TIME", W}}},
      {kOutOfTime, 256, counters},
      {kOutOfTime, 512, {{72, "OUT OF TIME", W}}},
      {kConfirmEnd, 0, {{40, "END GAME? (Y/N)", W}}},
      {kGameOver, 0, {{24, "G A M E   O V E R", W}}},
  };
  for (const auto& c : cases) {
    v.game_state = c.state;
    v.anim_tick = c.anim_tick;
    // The state is a uint8_t, which a stream would print as a character; the cast makes it a
    // number.
    EXPECT_EQ(Line(v), c.texts) << int(c.state) << " at tick " << c.anim_tick;
  }
}

TEST_F(StatusLineTest, CountersAndIntroductionInDetail) {
  v.game_state = kPlaying;
  v.diamonds_collected = 12;  // enough: the needed count gives way to "@@"
  v.score = 42;
  v.time_left = 1000;
  v.diamond_value = 123;
  // Numbers too long for their field keep their last digits: value 123 shows as 23 and time 1000
  // as 000. Short ones are filled with zeros, as 42 is to 000042.
  EXPECT_EQ(Line(v), (Texts{{8, "@@", W},
                            {40, "@23", W},
                            {104, "12", Y},
                            {152, "000", W},
                            {216, "000042", W}}));

  v.game_state = kWaiting;
  v.lives = 1;
  // Caves are lettered from A, so 1 is A, 3 is C and 16 is P. Cave 17 lies past the last letter
  // used and gets the bonus life text, with neither name nor lives.
  v.cave_number = 16;
  listings.selected_episode =
      2;  // from a file: grey, its blank kept before the comma
  EXPECT_EQ(Line(v), (Texts{{8, "MY CAVE ,", G}, {152, " 1 MAN P/1", W}}));
  v.lives = 12;
  v.cave_number = 17;
  EXPECT_EQ(Line(v), (Texts{{8, "B O N U S   L I F E", W}}));
  v.cave_number = 3;
  EXPECT_EQ(Line(v), (Texts{{8, "MY CAVE ,", G}, {152, "12 MEN C/1", W}}));
  v.test_mode = 1;
  EXPECT_EQ(Line(v), (Texts{{80, "TEST CAVE", W}}));
  v.test_mode = 0;
  listings.selected_episode = 7;  // no such entry: the name is left out
  EXPECT_EQ(Line(v), (Texts{{152, "12 MEN C/1", W}}));
}

// The whole frame through the real drawing, on the headless host.
struct CaveFrameTest : ::testing::Test {
  // Being a member, the host exists before SetUp starts the devices and is destroyed only after
  // TearDown has stopped them.
  testing::ScopedHeadlessHost scoped;
  FileList saved_list = listings.episodes;

  void SetUp() override {
    ASSERT_TRUE(StartDevices());
    ASSERT_TRUE(LoadFont());
    listings.episodes.entries.clear();
    LoadTileset(kNoScheme);
    ResetAnimation();
    grid.width = 40;
    grid.height = 22;
    // Fills the whole planes and not just the 40 x 22 cave, so views beyond the cave's edge also
    // find known cells.
    grid.tiles.fill(tile::kSand);
    grid.cover.fill(0);
    session.game_state = kPlaying;
    session.flash = 0;
    session.bonus_flash = 0;
    session.test_mode = 0;
    session.cave_number = 1;
    session.scroll_x = 0;
    session.scroll_y = 0;
  }
  void TearDown() override {
    // Some tests have freed the tileset by now, so FreeTileset has to bear being called twice.
    FreeTileset();
    FreeFont();
    StopDevices();
    listings.episodes = saved_list;
    session.scroll_x = 0;
    session.scroll_y = 0;
  }
  uint16_t Screen(int x, int y) const {
    return scoped.host.last_frame()[y * 320 + x];
  }
  // Reads one RGB565 pixel of a 16 x 16 image. The pixels are reached as bytes, and memcpy reads
  // two of them without asking for any alignment.
  static uint16_t Pixel(const MemoryImage* image, int x, int y) {
    uint16_t v;
    std::memcpy(&v, image->Pixels() + (y * 16 + x) * 2, 2);
    return v;
  }
  // The screen square at (sx, sy) shows image columns and rows from (ix, iy).
  void ExpectShows(int sx, int sy, const MemoryImage* image, int ix = 0,
                   int iy = 0) {
    // Stops at the edge of the image and at the edge of the screen, so a cell that is partly cut
    // off is compared only where it can be seen. A failed ASSERT leaves this helper, not the
    // calling test.
    for (int y = 0; y + iy < 16 && sy + y < 240; ++y)
      for (int x = 0; x + ix < 16 && sx + x < 320; ++x)
        ASSERT_EQ(Screen(sx + x, sy + y), Pixel(image, ix + x, iy + y))
            << "screen " << sx + x << "," << sy + y;
  }
};

// Unscrolled, cell (x, y) has its corner at ((x - 1) x 16, y x 16): the status line takes the
// first 16 lines, so (1, 1) is at (0, 16) and (20, 14) at (304, 224).
TEST_F(CaveFrameTest, CellsCoversAndScrolling) {
  grid.Tile(1, 1) = tile::kRock;
  grid.Tile(2, 1) = 200;  // no picture: empty space
  grid.Tile(3, 1) = tile::kDiamond;
  grid.cover[CellIndex(4, 1)] = 1;
  anim.diamond_frame = 3;
  anim.cover_frame = 5;
  DrawCaveView();
  ExpectShows(0, 16, TileImage(tile::kRock));
  ExpectShows(16, 16, TileImage(tile::kEmpty));
  // Diamond frame 3 gives picture 22 + 3 = 25.
  ExpectShows(32, 16, TileImage(25));
  // The cover hides the sand lying in the same cell.
  ExpectShows(48, 16, CoverImage(5));
  ExpectShows(304, 224, TileImage(tile::kSand));

  // 5 pixels right and 8 down: the top row of cells is half under the
  // status line, and the left column loses 5 of its pixels.
  grid.Tile(2, 2) = tile::kWall;
  session.scroll_x = 5;
  session.scroll_y = 8;
  DrawCaveView();
  // Cell (2, 2) moves from (16, 32) to (16 - 5, 32 - 8) = (11, 24).
  ExpectShows(11, 24, TileImage(tile::kWall));
  ExpectShows(0, 24, TileImage(tile::kSand), 5);
  ExpectShows(27, 16, TileImage(25), 0, 8);
  ExpectShows(11, 16, TileImage(tile::kEmpty), 0, 8);
  for (int x = 0; x < 320; x += 7) EXPECT_EQ(Screen(x, 15), 0) << x;

  // Scrolled to the far corner of the planes: the last cells fill the screen
  // and nothing beyond them is read.
  grid.Tile(64, 48) = tile::kWall;
  session.scroll_x = 704;
  session.scroll_y = 544;
  DrawCaveView();
  // Cell (64, 48) lands at (63 x 16 - 704, 48 x 16 - 544) = (304, 224), the last square of the
  // screen. The grid is still set to 40 x 22, so the drawing goes by the planes and not by the
  // size of the cave.
  ExpectShows(304, 224, TileImage(tile::kWall));
}

TEST_F(CaveFrameTest, FlashWhitensTheCaveButNotTheStatusLine) {
  session.flash = 1;
  session.diamonds_needed = 10;
  session.diamonds_collected = 10;
  session.diamond_value = 5;
  session.time_left = 77;
  session.score = 120;
  DrawCaveView();
  for (int y = 16; y < 240; y += 5)
    for (int x = 0; x < 320; x += 3)
      ASSERT_EQ(Screen(x, y), 0xFFFF) << x << "," << y;

  // The band shows exactly what the font paints for the counters.
  std::vector<uint16_t> band(320 * 16, 0);
  // Drawing now goes to memory, while the frame shown last stays on the host to be compared with
  // it.
  SetDrawTarget(320, 16, 16, band.data());
  DrawBigText(8, 4, "@@", 0xFFFFFF);
  DrawBigText(40, 4, "@05", 0xFFFFFF);
  DrawBigText(104, 4, "10", 0xFFFF00);
  DrawBigText(152, 4, "077", 0xFFFFFF);
  DrawBigText(216, 4, "000120", 0xFFFFFF);
  // Two black bands would match as well, so the lit pixels are counted to show that there was
  // something to compare.
  int lit = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(Screen(x, y), band[y * 320 + x]) << x << "," << y;
      lit += band[y * 320 + x] != 0;
    }
  }
  EXPECT_GT(lit, 100);  // the font did paint something
}

// The status line is painted again only when it would look different; a
// line copied from the frame before must be what painting it gives.
TEST_F(CaveFrameTest, StatusLineLooksTheSameWhetherPaintedOrKept) {
  session.diamonds_needed = 10;
  session.diamond_value = 5;
  session.time_left = 77;
  // Returns a copy of the top 16 lines, because the next frame replaces what last_frame() shows.
  auto band = [&] {
    return std::vector<uint16_t>(scoped.host.last_frame().begin(),
                                 scoped.host.last_frame().begin() + 320 * 16);
  };
  DrawCaveView();
  const std::vector<uint16_t> first = band();
  // Something else on the screen in between, then the same line again.
  BeginFrame();
  // Overwrites the status line too, so a kept line must really be copied into the new frame and
  // not just be assumed to be there still.
  FillRect(0, 0, 319, 239, 0x1234);
  EndFrame();
  DrawCaveView();
  EXPECT_EQ(band(), first);
  // One second less changes the text, so the kept line must not be used this time.
  session.time_left = 76;
  DrawCaveView();
  const std::vector<uint16_t> changed = band();
  EXPECT_NE(changed, first);
  // Painted from scratch (a target the bar is never kept for) it is the same.
  std::vector<uint16_t> fresh(320 * 241, 0);
  SetDrawTarget(320, 241, 16, fresh.data());
  ViewState v;
  // Takes the same session state that the frame above was drawn from, so only the way of painting
  // differs.
  TakeViewState(&v);
  DrawStatusBar(v);
  EXPECT_TRUE(std::equal(changed.begin(), changed.end(), fresh.begin()));
}

TEST_F(CaveFrameTest, AFrameWithoutTilesStillCoversTheLastOne) {
  DrawCaveView();
  // Makes sure there was a picture here first; otherwise the black screen expected below would
  // prove nothing.
  ASSERT_NE(Screen(100, 100), 0);
  FreeTileset();
  DrawCaveView();
  for (int y = 16; y < 240; y += 9)
    for (int x = 0; x < 320; x += 9)
      ASSERT_EQ(Screen(x, y), 0) << x << "," << y;
}

// The cells in sight are taken a column at a time while the whole view lies
// in the planes, one at a time otherwise; either way each is the plane's
// cell, or a block marked outside past the planes' edges.
TEST_F(CaveFrameTest, ViewStateHoldsTheCellsInSight) {
  for (int i = 0; i < kPlaneSize; ++i) {
    // Neighbouring entries of the plane get different codes, from 1 to 81, so reading one entry
    // too far shows up.
    grid.tiles[i] = static_cast<uint8_t>(1 + i % 81);
    grid.cover[i] = static_cast<uint8_t>(i % 3 == 0);
  }
  const int scrolls[][2] = {{0, 0},     {5, 9},      {688, 528}, {704, 544},
                            {705, 545}, {720, 560},  {-1, 0},    {0, -17},
                            {-40, -40}, {1200, 900}, {704, 3}};
  for (const auto& s : scrolls) {
    session.scroll_x = s[0];
    session.scroll_y = s[1];
    ViewState v;
    TakeViewState(&v);
    // Rounds down for negative offsets too, where plain division would round towards zero: -1
    // gives -1, -17 gives -2 and -40 gives -3. A view one pixel before the start thus begins with
    // column 0, which lies outside the planes.
    const int cx = s[0] >= 0 ? s[0] / 16 : -((-s[0] + 15) / 16);
    const int cy = s[1] >= 0 ? s[1] / 16 : -((-s[1] + 15) / 16);
    for (int i = 0; i < ViewState::kColumns; ++i)
      for (int j = 0; j < ViewState::kRows; ++j) {
        const int x = cx + i + 1, y = cy + j + 1;
        const bool in = InPlanes(x, y);
        ASSERT_EQ(v.inside[i][j], in) << s[0] << "," << s[1] << " " << i << j;
        ASSERT_EQ(v.tiles[i][j], in ? grid.Tile(x, y) : tile::kBlock);
        ASSERT_EQ(v.cover[i][j], in ? grid.cover[CellIndex(x, y)] : 0);
      }
  }
}

// On the whole screen the cells come from a kept drawing of the cave that
// is brought up to date; on any other target every cell is drawn. Frame
// after frame, through scrolling, animation, changed cells, covers, a new
// tileset and views reaching past the planes, the two must look the same.
TEST_F(CaveFrameTest, KeptCaveLooksLikeEveryCellDrawn) {
  // A small generator of its own with a fixed start fills the planes with the same mixture of
  // codes on every run, so a failure can be repeated.
  uint32_t seed = 7;
  for (int i = 0; i < kPlaneSize; ++i) {
    seed = seed * 1103515245u + 12345;
    grid.tiles[i] = static_cast<uint8_t>(1 + (seed >> 16) % 90);
  }
  // A negative time is what makes magic walls show their running pictures.
  session.magic_wall_time = -3;
  std::vector<uint16_t> kept(320 * 240, 0x1234), drawn(321 * 240, 0x1234);
  // The steps build on each other, so their order matters. From offset 37 a cell on is 53, where
  // cell 4 is cut by the left edge (48 - 53 = -5); it changes there, and going back to 37 brings
  // it in whole at 11. A kept drawing that had missed the change would show the old cell.
  const struct {
    const char* what;
    void (*change)();
  } steps[] = {
      {"first frame", [] {}},
      {"same again", [] {}},
      {"a pixel right", [] { session.scroll_x += 1; }},
      {"odd offsets", [] { session.scroll_x = 37, session.scroll_y = 21; }},
      {"a cell on", [] { session.scroll_x += 16; }},
      {"a cell changes at the left edge",
       [] { grid.Tile(4, 5) = tile::kWall; }},
      {"and comes into the middle", [] { session.scroll_x -= 16; }},
      {"a screen on", [] { session.scroll_x += 320, session.scroll_y += 5; }},
      {"and back", [] { session.scroll_x -= 320, session.scroll_y -= 5; }},
      {"on by a screen and a pixel", [] { session.scroll_x += 321; }},
      {"then straight down", [] { session.scroll_y += 200; }},
      {"back up on the left",
       [] { session.scroll_x = 5, session.scroll_y = 17; }},
      {"animation steps",
       [] {
         anim.diamond_frame = 4, anim.hero_frame = 7, anim.amoeba_frame = 2;
       }},
      {"cells change",
       [] { grid.Tile(4, 3) = tile::kRock, grid.Tile(5, 3) = tile::kEmpty; }},
      {"covers",
       [] {
         for (int x = 1; x <= 30; x += 2) grid.cover[CellIndex(x, 3)] = 1;
         anim.cover_frame = 6;
       }},
      {"cover steps", [] { anim.cover_frame = 7; }},
      {"bonus flash", [] { session.bonus_flash = 1, anim.bonus_frame = 3; }},
      {"new colours", [] { LoadTileset(MakeScheme(3, 5, 9)); }},
      {"far corner", [] { session.scroll_x = 704, session.scroll_y = 544; }},
      {"past the corner",
       [] { session.scroll_x = 900, session.scroll_y = 700; }},
      {"before the start",
       [] { session.scroll_x = -21, session.scroll_y = -35; }},
      {"no tileset", [] { FreeTileset(); }},
      {"tileset back", [] { LoadTileset(kNoScheme); }},
      {"back home", [] { session.scroll_x = 3, session.scroll_y = 0; }},
  };
  for (const auto& step : steps) {
    step.change();
    ViewState v;
    TakeViewState(&v);
    // Both drawings use the same ViewState, so a difference can come only from the way the cells
    // were drawn.
    SetDrawTarget(320, 240, 16, kept.data());
    DrawViewFrame(v);
    SetDrawTarget(321, 240, 16, drawn.data());
    // The second target is one pixel wider than the screen, which makes it take the way that draws
    // every cell; the clip limits it to the same 320 x 240 area.
    SetClipRect(0, 0, 320, 240);
    DrawViewFrame(v);
    // Rows are compared one by one because they begin 320 pixels apart in one buffer and 321 in
    // the other; the extra column is left out.
    for (int y = 0; y < 240; ++y)
      ASSERT_TRUE(std::equal(kept.begin() + y * 320,
                             kept.begin() + y * 320 + 320,
                             drawn.begin() + y * 321))
          << step.what << ", row " << y;
  }
}

}  // namespace
}  // namespace qz
