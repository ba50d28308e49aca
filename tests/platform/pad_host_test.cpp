// Pads on the headless host, through the window's key queue and held keys:
// plugged in and out while the game runs, read where the game is when the
// button comes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_host.hpp"
#include "platform/pad_map.hpp"
#include "platform/window.hpp"
#include "test_host.hpp"

namespace qz {
namespace {

PadContext g_where = PadContext::kOther;
PadContext Where() { return g_where; }

PadInput Plug(bool in) {
  PadInput p;
  p.kind = in ? PadInput::Kind::kConnect : PadInput::Kind::kDisconnect;
  return p;
}
PadInput Press(PadButton b, bool down) {
  PadInput p;
  p.kind = PadInput::Kind::kButton;
  p.button = b;
  p.down = down;
  return p;
}
PadInput Stick(PadAxis axis, int value) {
  PadInput p;
  p.kind = PadInput::Kind::kAxis;
  p.axis = axis;
  p.value = value;
  return p;
}

struct PadHostTest : ::testing::Test {
  testing::ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;
  void SetUp() override {
    g_where = PadContext::kCave;
    SetPadContextSource(&Where);
    OpenGraphicsWindow("test", 0);
  }
  void TearDown() override {
    CloseGraphicsWindow();
    SetPadContextSource(nullptr);
  }
  void PumpUntil(uint32_t t) {
    while (host.Ticks() < t) PumpMessages();
  }
  std::vector<int32_t> TakeQueue() {
    std::vector<int32_t> q(input.queue, input.queue + input.count);
    input.count = 0;
    return q;
  }
};

TEST_F(PadHostTest, APadPluggedInLaterIsHeardAndOnePulledOutLetsGo) {
  host.AddPadInput(10, Press(PadButton::kA, true));  // nobody plugged in
  host.AddPadInput(20, Plug(true));
  host.AddPadInput(30, Press(PadButton::kA, true));
  host.AddPadInput(30, Stick(PadAxis::kLeftX, 32767));
  host.AddPadInput(30, Press(PadButton::kDpadUp, true));
  PumpUntil(25);
  EXPECT_EQ(host.pads_connected(), 1);
  EXPECT_FALSE(KeyDown(vk::kSpace));
  EXPECT_TRUE(TakeQueue().empty());
  PumpUntil(60);
  EXPECT_TRUE(KeyDown(vk::kSpace));
  EXPECT_TRUE(KeyDown(vk::kRight));
  EXPECT_TRUE(KeyDown(vk::kUp));
  EXPECT_EQ(TakeQueue(), (std::vector<int32_t>{vk::kSpace, kCharEntry + ' ',
                                               vk::kRight, vk::kUp}));

  // Pulled out mid-cave: every key it held goes up, and no key is typed.
  host.AddPadInput(100, Plug(false));
  host.AddPadInput(110, Press(PadButton::kA, false));  // gone with the pad
  host.AddPadInput(110, Press(PadButton::kStart, true));
  PumpUntil(150);
  EXPECT_EQ(host.pads_connected(), 0);
  EXPECT_FALSE(KeyDown(vk::kSpace));
  EXPECT_FALSE(KeyDown(vk::kRight));
  EXPECT_FALSE(KeyDown(vk::kUp));
  EXPECT_TRUE(TakeQueue().empty());

  // Back in, it works again.
  host.AddPadInput(200, Plug(true));
  host.AddPadInput(210, Press(PadButton::kStart, true));
  PumpUntil(250);
  EXPECT_EQ(TakeQueue(), (std::vector<int32_t>{vk::kPause}));
}

TEST_F(PadHostTest, AButtonMeansWhatTheScreenItComesOnSays) {
  host.AddPadInput(0, Plug(true));
  host.AddPadInput(10, Press(PadButton::kStart, true));
  host.AddPadInput(20, Press(PadButton::kStart, false));
  host.AddPadInput(30, Press(PadButton::kStart, true));
  PumpUntil(25);
  EXPECT_EQ(TakeQueue(), (std::vector<int32_t>{vk::kPause}));
  g_where = PadContext::kBrowser;
  PumpUntil(40);
  EXPECT_EQ(TakeQueue(), (std::vector<int32_t>{vk::kReturn, kCharEntry + 13}));
}

TEST_F(PadHostTest, KeyboardAndPadEventsKeepTheirOrder) {
  host.AddPadInput(0, Plug(true));
  host.AddKeyPress(10, 'Q', 'q');
  host.AddPadInput(10, Press(PadButton::kDpadLeft, true));
  host.AddKeyPress(10, 'W', 'w');
  PumpUntil(30);
  EXPECT_EQ(TakeQueue(), (std::vector<int32_t>{'Q', kCharEntry + 'q', vk::kLeft,
                                               'W', kCharEntry + 'w'}));
  // Held on, the direction repeats as a held key does.
  PumpUntil(10 + kPadRepeatDelay + 5);
  EXPECT_EQ(TakeQueue(), (std::vector<int32_t>{vk::kLeft}));
}

}  // namespace
}  // namespace qz
