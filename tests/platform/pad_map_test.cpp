// A pad's buttons and stick as the key events the game sees.
#include "platform/pad_map.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

// "down 32 ' ' up 32": what the game would see, in order.
std::string Describe(const std::vector<HostEvent>& events) {
  std::ostringstream out;
  for (const HostEvent& e : events) {
    if (!out.str().empty()) out << ' ';
    switch (e.type) {
      case HostEventType::kKeyDown:
        out << (e.repeat ? "repeat " : "down ") << e.key;
        break;
      case HostEventType::kKeyUp:
        out << "up " << e.key;
        break;
      case HostEventType::kChar:
        out << "char " << e.ch;
        break;
      default:
        out << "other";
        break;
    }
  }
  return out.str();
}

// Presses and lets go of one button where the game is `where`.
std::string Tap(PadButton button, PadContext where) {
  PadMapper pad;
  std::vector<HostEvent> events;
  pad.Button(button, true, where, 0, &events);
  pad.Button(button, false, where, 100, &events);
  return Describe(events);
}

using B = PadButton;
using C = PadContext;

TEST(PadMap, EachButtonGivesItsKeyWhereTheGameIs) {
  const struct {
    B button;
    C where;
    const char* events;
  } cases[] = {
      // A is Space everywhere (with the blank it types), Y in the question.
      {B::kA, C::kTitle, "down 32 char 32 up 32"},
      {B::kA, C::kCave, "down 32 char 32 up 32"},
      {B::kA, C::kBrowser, "down 32 char 32 up 32"},
      {B::kA, C::kOther, "down 32 char 32 up 32"},
      {B::kA, C::kCaveQuestion, "down 89 char 121 up 89"},
      // B leaves pages, answers No, goes back to a snapshot in a cave
      // (F9), and never leaves the game or a life.
      {B::kB, C::kHelp, "down 27 char 27 up 27"},
      {B::kB, C::kBrowser, "down 27 char 27 up 27"},
      {B::kB, C::kCaveQuestion, "down 78 char 110 up 78"},
      {B::kB, C::kTitle, ""},
      {B::kB, C::kCave, "down 120 up 120"},
      {B::kB, C::kOther, ""},
      // Start: Pause in a cave, Space on the title, Enter in a browser.
      {B::kStart, C::kCave, "down 19 up 19"},
      {B::kStart, C::kTitle, "down 32 char 32 up 32"},
      {B::kStart, C::kBrowser, "down 13 char 13 up 13"},
      {B::kStart, C::kHelp, "down 27 char 27 up 27"},
      {B::kStart, C::kOther, "down 13 char 13 up 13"},
      {B::kStart, C::kCaveQuestion, ""},
      // Back: F11 in a cave once let go; nothing on the title.
      {B::kBack, C::kCave, "down 122 up 122"},
      {B::kBack, C::kTitle, ""},
      {B::kBack, C::kHelp, "down 27 char 27 up 27"},
      {B::kBack, C::kBrowser, "down 27 char 27 up 27"},
      {B::kBack, C::kCaveQuestion, ""},
      {B::kBack, C::kOther, ""},
      // X and Y open the help page and the episode browser from the title;
      // in a cave X shows the whole cave (Tab), Y takes a snapshot (F5).
      {B::kX, C::kTitle, "down 112 up 112"},
      {B::kY, C::kTitle, "down 116 up 116"},
      {B::kX, C::kCave, "down 9 char 9 up 9"},
      {B::kY, C::kCave, "down 116 up 116"},
      {B::kX, C::kCaveQuestion, ""},
      {B::kY, C::kBrowser, ""},
      // The D-pad is the cursor keys wherever the game is.
      {B::kDpadUp, C::kCave, "down 38 up 38"},
      {B::kDpadDown, C::kTitle, "down 40 up 40"},
      {B::kDpadLeft, C::kBrowser, "down 37 up 37"},
      {B::kDpadRight, C::kOther, "down 39 up 39"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tap(c.button, c.where), c.events)
        << "button " << static_cast<int>(c.button) << " where "
        << static_cast<int>(c.where);
  }
}

TEST(PadMap, BackWithStartLeavesTheCaveWhicheverComesFirst) {
  {
    PadMapper pad;
    std::vector<HostEvent> ev;
    pad.Button(B::kBack, true, C::kCave, 0, &ev);
    pad.Button(B::kStart, true, C::kCave, 10, &ev);
    pad.Button(B::kStart, false, C::kCave, 20, &ev);
    pad.Button(B::kBack, false, C::kCave, 30, &ev);
    EXPECT_EQ(Describe(ev), "down 123 up 123");  // no F11 on the way
  }
  {
    PadMapper pad;
    std::vector<HostEvent> ev;
    pad.Button(B::kStart, true, C::kCave, 0, &ev);
    pad.Button(B::kBack, true, C::kCave, 10, &ev);
    pad.Button(B::kBack, false, C::kCave, 20, &ev);
    pad.Button(B::kStart, false, C::kCave, 30, &ev);
    EXPECT_EQ(Describe(ev), "down 19 down 123 up 123 up 19");
  }
  {
    // On the title the pair opens no editor: Start alone is Space.
    PadMapper pad;
    std::vector<HostEvent> ev;
    pad.Button(B::kBack, true, C::kTitle, 0, &ev);
    pad.Button(B::kStart, true, C::kTitle, 10, &ev);
    EXPECT_EQ(Describe(ev), "down 32 char 32");
  }
}

TEST(PadMap, AHeldIsSpaceHeldAndLetsGoOfTheKeyItGave) {
  PadMapper pad;
  std::vector<HostEvent> ev;
  pad.Button(B::kA, true, C::kCave, 0, &ev);
  EXPECT_EQ(Describe(ev), "down 32 char 32");
  ev.clear();
  // The question came up meanwhile: the release still lets go of Space.
  pad.Button(B::kA, true, C::kCaveQuestion, 10, &ev);  // reported twice
  pad.Button(B::kA, false, C::kCaveQuestion, 900, &ev);
  EXPECT_EQ(Describe(ev), "up 32");
}

// The stick's events for a run of values on one axis.
std::string Stick(PadAxis axis, std::initializer_list<int> values) {
  PadMapper pad;
  std::vector<HostEvent> ev;
  std::ostringstream out;
  for (int v : values) {
    ev.clear();
    pad.Axis(axis, v, 0, &ev);
    out << v << ':' << Describe(ev) << ';';
  }
  return out.str();
}

TEST(PadMap, TheStickHasADeadZoneAndDoesNotChatter) {
  EXPECT_EQ(Stick(PadAxis::kLeftX,
                  {3000, 8999, 9001, 12000, 7000, 6501, 6499, 8999, 9001}),
            "3000:;8999:;9001:down 39;12000:;7000:;6501:;6499:up 39;8999:;"
            "9001:down 39;");
  // Up is the negative end of the vertical axis; a flick across the middle
  // lets go of one end before it takes the other.
  EXPECT_EQ(Stick(PadAxis::kLeftY, {-32768, 32767, 0}),
            "-32768:down 38;32767:up 38 down 40;0:up 40;");
  EXPECT_EQ(Stick(PadAxis::kLeftX, {-20000, -100000}),
            "-20000:down 37;-100000:;");
}

TEST(PadMap, DPadAndStickShareTheirCursorKey) {
  PadMapper pad;
  std::vector<HostEvent> ev;
  pad.Button(B::kDpadLeft, true, C::kCave, 0, &ev);
  pad.Axis(PadAxis::kLeftX, -30000, 0, &ev);
  pad.Button(B::kDpadLeft, false, C::kCave, 0, &ev);
  EXPECT_EQ(Describe(ev), "down 37");  // the stick still holds it
  pad.Axis(PadAxis::kLeftX, 0, 0, &ev);
  EXPECT_EQ(Describe(ev), "down 37 up 37");
}

TEST(PadMap, AHeldDirectionRepeatsLikeAKey) {
  PadMapper pad;
  std::vector<HostEvent> ev;
  pad.Button(B::kDpadDown, true, C::kBrowser, 1000, &ev);
  ev.clear();
  for (uint32_t t = 1000; t <= 1000 + kPadRepeatDelay + 2 * kPadRepeatInterval;
       ++t)
    pad.Repeat(t, &ev);
  EXPECT_EQ(Describe(ev), "repeat 40 repeat 40 repeat 40");
  // The direction pressed last repeats; letting go of it stops repeating.
  ev.clear();
  pad.Button(B::kDpadRight, true, C::kBrowser, 2000, &ev);
  pad.Repeat(2000 + kPadRepeatDelay, &ev);
  pad.Button(B::kDpadRight, false, C::kBrowser, 2600, &ev);
  pad.Repeat(5000, &ev);
  EXPECT_EQ(Describe(ev), "down 39 repeat 39 up 39");
}

TEST(PadSet, APadPulledOutLetsGoOfEverythingItHeld) {
  PadSet pads;
  std::vector<HostEvent> ev;
  pads.Button(7, B::kA, true, C::kCave, 0, &ev);  // not plugged in yet
  EXPECT_TRUE(ev.empty());
  pads.Connect(7);
  pads.Connect(9);
  EXPECT_EQ(pads.count(), 2);
  pads.Axis(7, PadAxis::kLeftX, 30000, 0, &ev);
  pads.Button(7, B::kDpadUp, true, C::kCave, 0, &ev);
  pads.Button(7, B::kA, true, C::kCave, 0, &ev);
  pads.Button(7, B::kBack, true, C::kCave, 0, &ev);  // waiting: no F11 later
  pads.Button(9, B::kDpadDown, true, C::kCave, 0, &ev);
  ev.clear();
  pads.Disconnect(7, &ev);
  EXPECT_EQ(Describe(ev), "up 38 up 39 up 32");
  EXPECT_FALSE(pads.Connected(7));
  ev.clear();
  pads.Button(7, B::kBack, false, C::kCave, 0, &ev);
  pads.Repeat(100000, &ev);  // only the pad still in repeats
  EXPECT_EQ(Describe(ev), "repeat 40");
  // Plugged in again, it starts afresh.
  pads.Connect(7);
  ev.clear();
  pads.Button(7, B::kDpadUp, true, C::kCave, 0, &ev);
  EXPECT_EQ(Describe(ev), "down 38");
}

TEST(PadMap, ScriptNamesOfTheButtons) {
  const char* names[] = {"a",     "b",    "x",      "y",      "back",
                         "start", "dpup", "dpdown", "dpleft", "dpright"};
  for (int i = 0; i < kPadButtonCount; ++i) {
    PadButton b = PadButton::kA;
    ASSERT_TRUE(PadButtonFromName(names[i], &b)) << names[i];
    EXPECT_EQ(static_cast<int>(b), i);
  }
  PadButton b;
  EXPECT_FALSE(PadButtonFromName("guide", &b));
  EXPECT_FALSE(PadButtonFromName("A", &b));  // scripts are lowered first
}

// Mapping files are read by the game, never from a pipe or a device, and
// never more than the cap: a FIFO named as one must not stop the game, nor
// a huge file fill its memory.
TEST(PadMappingFile, OnlyARegularFileWithinTheCapIsRead) {
  testing::TempFolder folder;
  const std::string line =
      "03000000de2800000112000001000000,Pad,a:b0,b:b1,platform:Linux,\n";
  folder.Write("gamecontrollerdb.txt",
               std::vector<uint8_t>(line.begin(), line.end()));
  ASSERT_EQ(::mkfifo(folder.File("fifo.txt").c_str(), 0600), 0);
  // A sparse file: huge to the file system, nothing on the disk.
  const std::string huge = folder.File("huge.txt");
  std::ofstream(huge).close();
  ASSERT_EQ(::truncate(huge.c_str(), off_t{1} << 30), 0);
  std::ofstream(folder.File("edge.txt")).close();
  ASSERT_EQ(::truncate(folder.File("edge.txt").c_str(),
                       static_cast<off_t>(kLongestPadMappingFile)),
            0);
  struct Case {
    const char* name;
    bool read;
  };
  const Case cases[] = {{"gamecontrollerdb.txt", true},
                        {"fifo.txt", false},
                        {"huge.txt", false},
                        {"edge.txt", true},
                        {"missing.txt", false},
                        {"", false}};
  for (const Case& c : cases) {
    std::string text;
    const char* why = ReadPadMappingFile(folder.File(c.name), &text);
    EXPECT_EQ(why == nullptr, c.read) << c.name << ": " << (why ? why : "");
    if (std::string(c.name) == "gamecontrollerdb.txt") {
      EXPECT_EQ(text, line);
    }
  }
  std::string text;
  EXPECT_STREQ(ReadPadMappingFile(folder.File("missing.txt"), &text),
               kNoSuchPadMappingFile);
}

}  // namespace
}  // namespace qz
