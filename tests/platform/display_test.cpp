/*
 * Checks the drawing target and the frames drawn on it: clipping, colour values, memory blocks,
 * and what BeginFrame does while the display is away. Much of this goes through the global
 * draw_target, so tests that point it at memory of their own reset it before that memory is freed.
 * The frame tests run on a headless host with a virtual clock, where events are queued for a given
 * time and take effect as messages are pumped.
 */
#include "platform/display.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/draw.hpp"
#include "platform/window.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

// The first line after the width is what SetClipRect is given. x2 and y2 are the last pixels
// inside, not one past them: 320 wide from 0 ends at 319.
struct ClipRectCase {
  int target_width;
  int x, y, w, h;
  int x1, y1, x2, y2;
};

TEST(SetClipRect, ClampsToTheTarget) {
  // A negative corner moves to 0, and the size -1 is expected to reach the far edges, giving the
  // whole 320 x 240.
  const ClipRectCase cases[] = {
      {320, 0, 0, 320, 240, 0, 0, 319, 239},
      {320, -5, -5, -1, -1, 0, 0, 319, 239},
      {320, 0, 0, 1000, 10, 0, 0, 319, 9},
      // A pitch of 1280 bytes: rows of 640 pixels, the screen still 320 wide.
      {640, 0, 0, 320, 240, 0, 0, 319, 239},
      // Reaching past the right edge stops at the edge.
      {320, 10, 5, 320, 240, 10, 5, 319, 239},
  };
  std::vector<uint16_t> mem(640 * 240);
  for (const ClipRectCase& c : cases) {
    SetDrawTarget(c.target_width, 240, 16, mem.data());
    SetClipRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(draw_target.clip_x1, c.x1);
    EXPECT_EQ(draw_target.clip_y1, c.y1);
    EXPECT_EQ(draw_target.clip_x2, c.x2)
        << c.x << "," << c.w << " on " << c.target_width;
    EXPECT_EQ(draw_target.clip_y2, c.y2);
  }
  draw_target = DrawTarget{};
}

TEST(ColourValue, ByDepth) {
  struct Case {
    int depth;
    uint8_t r, g, b;
    uint32_t want;
  };
  // Depth 16 keeps the top 5, 6 and 5 bits, so 7, 3, 7 falls away to 0; depths 24 and 32 pack
  // 0xRRGGBB, and 8 and 15 give 0.
  const Case cases[] = {
      {16, 255, 255, 255, 0xFFFF},
      {16, 255, 0, 0, 0xF800},
      {16, 0, 255, 0, 0x07E0},
      {16, 0, 0, 255, 0x001F},
      {16, 7, 3, 7, 0},
      {24, 1, 2, 3, 0x010203},
      {32, 255, 128, 0, 0xFF8000},
      {8, 200, 100, 50, 0},
      {15, 255, 255, 255, 0},
  };
  for (const Case& c : cases) {
    draw_target.depth = c.depth;
    EXPECT_EQ(ColourValue(c.r, c.g, c.b), c.want) << "depth " << c.depth;
  }
  draw_target.depth = 16;
  // Red gives 31 << 11 = 0xF800 and green (128 >> 2) << 5 = 0x400, together 0xFC00.
  EXPECT_EQ(ColourFromRGB(0xFF8000), 0xFC00u);
  draw_target.depth = 32;
  EXPECT_EQ(ColourFromRGB(0x12345678), 0x12345678u);  // unchanged, top byte too
  draw_target = DrawTarget{};
}

TEST(RestoreDrawTarget, NothingSavedLeavesTheTarget) {
  std::vector<uint16_t> mem(16);
  SetDrawTarget(4, 4, 16, mem.data());
  SetClipRect(1, 1, 2, 2);
  const DrawTarget before = draw_target;
  EXPECT_EQ(RestoreDrawTarget(), draw_code::kNothingSaved);
  EXPECT_EQ(draw_target.pixels, before.pixels);
  EXPECT_EQ(draw_target.clip_x1, 1);
  EXPECT_EQ(draw_target.width, 4);
  draw_target = DrawTarget{};
}

TEST(AllocBlock, RefusesSizesBelowOne) {
  // Starts as a non-null value, so the check below shows that a refusal also sets the pointer to
  // null.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_FALSE(AllocBlock(&p, 0));
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(AllocBlock(&p, -8));
  EXPECT_FALSE(FreeBlock(&p));
  ASSERT_TRUE(AllocBlock(&p, 8));
  EXPECT_TRUE(FreeBlock(&p));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(NewMemoryImage(0, 5), nullptr);
  EXPECT_EQ(NewMaskImage(70000, 70000), nullptr);  // more than a block can say
}

struct FrameTest : ::testing::Test {
  testing::ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;
  std::atomic<uint8_t> state{3};
  void SetUp() override {
    ASSERT_TRUE(StartDevices());
    SetPauseTarget(&state);
  }
  void TearDown() override {
    // BeginFrame writes the paused state through this pointer, so it is withdrawn before state
    // goes away with the fixture.
    SetPauseTarget(nullptr);
    StopDevices();
  }
};

TEST_F(FrameTest, FramesGoToTheHost) {
  BeginFrame();
  EXPECT_EQ(draw_target.width, 320);
  EXPECT_EQ(draw_target.clip_x2, 319);
  EXPECT_EQ(draw_target.clip_y2, 239);
  // Both corners are included, so this paints the single last pixel, index 76799 of the frame.
  FillRect(319, 239, 319, 239, 0x1234);
  EndFrame();
  ASSERT_EQ(host.frames_presented(), 1u);
  EXPECT_EQ(host.last_frame()[239 * 320 + 319], 0x1234);
  EXPECT_EQ(host.last_frame()[0], 0);
}

TEST_F(FrameTest, WaitsPausedWhileTheDisplayIsAwayThenRestoresTheState) {
  host.SetDisplayAvailable(false);
  HostEvent back;
  back.type = HostEventType::kDisplayBack;
  host.AddEvent(40, back);
  std::vector<uint8_t> seen;
  bool held_throughout = true;
  host.SetOnPump([&] {
    seen.push_back(state.load());
    held_throughout = held_throughout && DisplayHeld();
  });
  const uint32_t holds = DisplayHolds();
  BeginFrame();
  EXPECT_GE(host.Ticks(), 40u);
  // Without this, a wait that never pumped would pass the loop below with nothing to check.
  ASSERT_FALSE(seen.empty());
  for (uint8_t s : seen) EXPECT_EQ(s, kPausedState);
  EXPECT_TRUE(held_throughout);
  EXPECT_FALSE(DisplayHeld());
  EXPECT_EQ(DisplayHolds(), holds + 1);
  EXPECT_EQ(state.load(), 3);
  EXPECT_NE(draw_target.pixels, nullptr);
  // With the display there from the start, the state is not touched.
  state = 7;
  BeginFrame();
  EXPECT_EQ(state.load(), 7);
}

// The game's window is full screen: there, losing the focus (Alt-Tab) is
// losing the display; a window on the desktop goes on being drawn.
TEST_F(FrameTest, AFocusLossTakesTheDisplayOnlyInFullScreen) {
  for (const bool fullscreen : {true, false}) {
    host.SetFullscreen(fullscreen);
    const uint32_t from = host.Ticks();
    HostEvent e;
    e.type = HostEventType::kFocusLost;
    host.AddEvent(from, e);
    e.type = HostEventType::kFocusBack;
    host.AddEvent(from + 30, e);
    PumpMessages();
    EXPECT_EQ(host.DisplayAvailable(), !fullscreen);
    const uint32_t holds = DisplayHolds();
    BeginFrame();
    EXPECT_EQ(DisplayHolds() - holds, fullscreen ? 1u : 0u);
    // The clock tells whether BeginFrame waited: in full screen it returns only once the focus is
    // back, 30 ticks later, and in a window before that.
    EXPECT_EQ(host.Ticks() >= from + 30, fullscreen);
    while (host.Ticks() <= from + 30) PumpMessages();
    EXPECT_TRUE(host.DisplayAvailable());
  }
}

TEST(Frame, NothingIsDrawnWithoutTheDevices) {
  testing::ScopedHeadlessHost scoped;
  BeginFrame();
  EXPECT_EQ(draw_target.pixels, nullptr);
  MemoryImage* img = NewMemoryImage(1, 1);
  EXPECT_EQ(PutImage(0, 0, img), draw_code::kNoTarget);
  EndFrame();
  EXPECT_EQ(scoped.host.frames_presented(), 0u);
  FreeImage(img);
}

TEST(Frame, StoppingTheDevicesLetsGoOfTheTarget) {
  testing::ScopedHeadlessHost scoped;
  ASSERT_TRUE(StartDevices());
  BeginFrame();
  StopDevices();
  // No EndFrame came first, yet the target must not go on pointing at the frame of a stopped
  // display.
  EXPECT_EQ(draw_target.pixels, nullptr);
  EXPECT_FALSE(DisplayStarted());
}

}  // namespace
}  // namespace qz
