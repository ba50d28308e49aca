// The key queue, held keys and mouse as the host's events fill them.
#include "platform/window.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "test_host.hpp"

namespace qz {
namespace {

HostEvent Key(HostEventType type, int key) {
  HostEvent e;
  e.type = type;
  e.key = key;
  return e;
}
HostEvent Down(int key) { return Key(HostEventType::kKeyDown, key); }
HostEvent Up(int key) { return Key(HostEventType::kKeyUp, key); }
HostEvent Char(int ch) {
  HostEvent e;
  e.type = HostEventType::kChar;
  e.ch = ch;
  return e;
}

// Copies just the filled part of the queue, oldest entry first; slots past input.count are left
// out.
std::vector<int32_t> Queue() {
  return {input.queue, input.queue + input.count};
}

// The close handler is taken away before the window closes, so one set by a test cannot be called
// in a later test.
struct WindowTest : ::testing::Test {
  testing::ScopedHeadlessHost scoped;
  HeadlessHost& host = scoped.host;
  void SetUp() override { OpenGraphicsWindow("test", 0); }
  void TearDown() override {
    SetCloseHandler(nullptr);
    CloseGraphicsWindow();
  }
  // One pump takes one event, so `times` is the number of events to let through.
  void Pump(int times) {
    for (int i = 0; i < times; ++i) PumpMessages();
  }
};

// Key entries hold the plain key code, and character entries add 1024: 'a' is 97 + 1024 = 1121.
// Letting go of a key clears its held state but queues nothing, so the count stays at 2.
TEST_F(WindowTest, EachPumpSleepsOneMillisecondAndHandlesOneEvent) {
  host.AddEvent(0, Down('A'));
  host.AddEvent(0, Char('a'));
  host.AddEvent(0, Up('A'));
  PumpMessages();
  EXPECT_EQ(host.Ticks(), 1u);
  EXPECT_EQ(Queue(), (std::vector<int32_t>{0x41}));
  EXPECT_TRUE(KeyDown('A'));
  PumpMessages();
  EXPECT_EQ(Queue(), (std::vector<int32_t>{0x41, 1121}));
  EXPECT_TRUE(KeyDown('A'));
  PumpMessages();
  EXPECT_FALSE(KeyDown('A'));
  EXPECT_EQ(input.count, 2);
}

TEST_F(WindowTest, ShiftAGivesShiftKeyAndCapital) {
  host.AddEvent(0, Down(vk::kShift));
  host.AddEvent(0, Down('A'));
  host.AddEvent(0, Char('A'));
  host.AddEvent(0, Up('A'));
  host.AddEvent(0, Up(vk::kShift));
  // Four pumps stop just after A is let go, with Shift's release still waiting; the fifth pump
  // takes it.
  Pump(4);
  EXPECT_TRUE(ShiftDown());
  PumpMessages();
  EXPECT_FALSE(ShiftDown());
  EXPECT_EQ(Queue(), (std::vector<int32_t>{0x10, 0x41, 1089}));
}

// The spaces fill every slot, so F1 and 'x' find no room. New entries are the ones dropped, which
// is why the last slot still holds a space, but F1 is recorded as held all the same.
TEST_F(WindowTest, FullQueueDropsEntriesButKeepsHeldKeys) {
  for (int i = 0; i < kKeyQueueSize; ++i) host.AddEvent(0, Down(vk::kSpace));
  host.AddEvent(0, Down(vk::kF1));
  host.AddEvent(0, Char('x'));
  Pump(kKeyQueueSize + 2);
  EXPECT_EQ(input.count, kKeyQueueSize);
  EXPECT_TRUE(KeyDown(vk::kF1));
  EXPECT_EQ(input.queue[kKeyQueueSize - 1], vk::kSpace);
}

TEST_F(WindowTest, ReadKeyWaitsForAnEntry) {
  // Nothing is queued before tick 100, so ReadKey has to keep pumping until then. It also takes
  // the entry out, which leaves no key available.
  host.AddEvent(100, Char(13));
  EXPECT_EQ(ReadKey(), 13 + kCharEntry);
  EXPECT_GE(host.Ticks(), 100u);
  EXPECT_FALSE(KeyAvailable());
}

TEST_F(WindowTest, FlushKeysDropsKeysThatArriveWhileItDrains) {
  host.AddEvent(0, Down('B'));
  host.AddEvent(0, Down('C'));
  // A single pump queues B and leaves C with the host, so only the flush can bring C in.
  PumpMessages();
  EXPECT_EQ(input.count, 1);
  // 'C' comes in during the flush's own pumping and goes too.
  FlushKeys();
  EXPECT_EQ(input.count, 0);
  EXPECT_TRUE(KeyDown('C'));
}

TEST_F(WindowTest, MouseMovesCarryButtonsAndShiftButClicksKeepThePosition) {
  HostEvent move;
  move.type = HostEventType::kMouseMove;
  move.x = 100;
  move.y = 200;
  move.shift = true;
  HostEvent click;
  click.type = HostEventType::kMouseButton;
  click.left = true;
  click.x = 5;  // a click's own position is not taken
  host.AddEvent(0, move);
  host.AddEvent(0, click);
  // The click sets neither shift nor a position that counts, so Shift and 100,200 must survive
  // from the move before it.
  Pump(2);
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 200);
  EXPECT_TRUE(LeftButtonDown());
  EXPECT_FALSE(RightButtonDown());
  EXPECT_TRUE(ShiftDown());
}

// The pointer's journey, one step a pump: where it goes and which buttons
// the host says are held; then where the game shows it and which it sees.
TEST_F(WindowTest, TheLetterboxBarsAreOutsideThePicture) {
  // The picture is 320 by 240, so the shown position is held to 0..319 and 0..239: 330,250 becomes
  // 319,239. A press begun outside stays unseen until it is let go, even once the pointer is
  // inside. A press begun inside is hidden while the pointer is out and seen again on its return.
  const struct {
    int x, y;
    bool left, right;
    int shown_x, shown_y;
    bool game_left, game_right;
  } steps[] = {
      {-20, 100, false, false, 0, 100, false, false},  // in the left bar
      {-20, 100, true, false, 0, 100, false, false},   // a press there...
      {10, 100, true, false, 10, 100, false, false},   // ...is nobody's
      {10, 100, false, false, 10, 100, false, false},
      {10, 100, true, false, 10, 100, true, false},     // a press inside
      {330, 250, true, false, 319, 239, false, false},  // taken out: rests
      {300, 239, true, false, 300, 239, true, false},   // back: paints on
      {300, 239, true, true, 300, 239, true, true},
      {300, -1, true, true, 300, 0, false, false},
      {0, 0, false, true, 0, 0, false, true},
  };
  // The steps share one window and build on each other, so their order matters: whether a held
  // button counts depends on where it went down in an earlier step.
  for (const auto& s : steps) {
    HostEvent move;
    move.type = HostEventType::kMouseMove;
    move.x = s.x;
    move.y = s.y;
    move.left = s.left;
    move.right = s.right;
    host.AddEvent(host.Ticks(), move);
    Pump(1);
    EXPECT_EQ(MouseX(), s.shown_x) << s.x << ',' << s.y;
    EXPECT_EQ(MouseY(), s.shown_y) << s.x << ',' << s.y;
    EXPECT_EQ(LeftButtonDown(), s.game_left) << s.x << ',' << s.y;
    EXPECT_EQ(RightButtonDown(), s.game_right) << s.x << ',' << s.y;
  }
  // A button event counts where the pointer last was: in a bar, nothing.
  HostEvent out;
  // 400 is beyond the last column, 319, so the click that follows begins outside the picture.
  out.type = HostEventType::kMouseMove;
  out.x = 400;
  HostEvent click;
  click.type = HostEventType::kMouseButton;
  click.left = true;
  host.AddEvent(host.Ticks(), out);
  host.AddEvent(host.Ticks(), click);
  Pump(2);
  EXPECT_FALSE(LeftButtonDown());
  EXPECT_FALSE(RightButtonDown());
}

// Global so that the handler can count without a capture. Both close events are pumped, but only
// the first may reach the handler.
int g_closes = 0;
TEST_F(WindowTest, CloseRequestCallsTheHandlerOnce) {
  g_closes = 0;
  SetCloseHandler([] { ++g_closes; });
  HostEvent close;
  close.type = HostEventType::kClose;
  host.AddEvent(0, close);
  host.AddEvent(0, close);
  Pump(2);
  EXPECT_EQ(g_closes, 1);
}

}  // namespace
}  // namespace qz
