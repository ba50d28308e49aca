#include "key_script.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/window.hpp"

namespace qz::tool {
namespace {

// One line per event, so a whole script's outcome reads at a glance.
std::string Describe(const std::vector<TimedEvent>& events) {
  std::ostringstream out;
  for (const TimedEvent& t : events) {
    const HostEvent& e = t.event;
    out << t.at << ' ';
    if (t.is_pad) {
      const PadInput& p = t.pad;
      switch (p.kind) {
        case PadInput::Kind::kConnect:
          out << "pad in";
          break;
        case PadInput::Kind::kDisconnect:
          out << "pad out";
          break;
        case PadInput::Kind::kButton:
          out << "pad " << static_cast<int>(p.button) << (p.down ? '+' : '-');
          break;
        case PadInput::Kind::kAxis:
          out << "axis " << static_cast<int>(p.axis) << '=' << p.value;
          break;
      }
      out << '\n';
      continue;
    }
    switch (e.type) {
      case HostEventType::kKeyDown:
        out << "down " << e.key;
        break;
      case HostEventType::kKeyUp:
        out << "up " << e.key;
        break;
      case HostEventType::kChar:
        out << "char " << e.ch;
        break;
      case HostEventType::kMouseMove:
        out << "move " << e.x << ',' << e.y << (e.left ? " L" : "")
            << (e.right ? " R" : "") << (e.shift ? " S" : "");
        break;
      case HostEventType::kMouseButton:
        out << "buttons" << (e.left ? " L" : "") << (e.right ? " R" : "")
            << " at " << e.x << ',' << e.y;
        break;
      case HostEventType::kFocusLost:
        out << "focus lost";
        break;
      case HostEventType::kFocusBack:
        out << "focus back";
        break;
      case HostEventType::kDropFile:
        out << "drop " << e.path;
        break;
      default:
        out << "other";
        break;
    }
    out << '\n';
  }
  return out.str();
}

std::string Parse(const std::string& script) {
  std::vector<TimedEvent> events;
  std::string error;
  // The check does not stop the test, so after a failed parse the events gathered so far are still
  // described and compared.
  EXPECT_TRUE(ParseKeyScript(script, &events, &error))
      << script << ": " << error;
  return Describe(events);
}

TEST(KeyScriptTest, KeysGiveTheEventsOfARealWindow) {
  const struct {
    const char* script;
    const char* events;
  } cases[] = {
      {"100:space", "100 down 32\n100 char 32\n150 up 32\n"},
      {"0:A 0:7",
       "0 down 65\n0 char 97\n0 down 55\n0 char 55\n50 up 65\n50 up 55\n"},
      // Control characters come after their key, as the window types them.
      {"5:enter 5:ESC 5:backspace 5:tab",
       "5 down 13\n5 char 13\n5 down 27\n5 char 27\n5 down 8\n5 char 8\n5 down "
       "9\n5 char 9\n"
       "55 up 13\n55 up 27\n55 up 8\n55 up 9\n"},
      {"10:+right 900:-right", "10 down 39\n900 up 39\n"},
      {"1:f1 2:f12 3:pause",
       "1 down 112\n2 down 123\n3 down 19\n51 up 112\n52 up 123\n53 up 19\n"},
      {"1:minus 1:equals",
       "1 down 189\n1 char 45\n1 down 187\n1 char 61\n51 up 189\n51 up 187\n"},
      {"1:comma 1:period 1:backquote",
       "1 down 188\n1 char 44\n1 down 190\n1 char 46\n1 down 192\n1 char 96\n"
       "51 up 188\n51 up 190\n51 up 192\n"},
      // A held shift types capitals and shows in the mouse moves.
      {"0:+shift 10:q 20:mouse=5,6 30:-shift 40:q",
       "0 down 16\n10 down 81\n10 char 81\n20 move 5,6 S\n30 up 16\n40 down "
       "81\n40 char 113\n"
       "60 up 81\n90 up 81\n"},
      {"10:mouse=319,239 20:lmb+ 30:rmb+ 40:mouse=0,0 50:lmb-",
       "10 move 319,239\n20 buttons L at 319,239\n30 buttons L R at "
       "319,239\n40 move 0,0 L R\n"
       "50 buttons R at 0,0\n"},
      // Alt-Tab away and back, as a player's report shows it.
      {"100:focus- 20100:FOCUS+", "100 focus lost\n20100 focus back\n"},
      // A dropped file keeps its name's case and any colon in it.
      {"7:DROP:/tmp/My:Cave.LEV", "7 drop /tmp/My:Cave.LEV\n"},
      // A tap at the clock's very end still lets go after it presses.
      {"4294967290:space",
       "4294967290 down 32\n4294967290 char 32\n4294967295 up 32\n"},
      // Written out of order, counted in time order.
      {"300:-up  \n 100:+up", "100 down 38\n300 up 38\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.script), c.events) << c.script;
}

TEST(KeyScriptTest, BadEntriesAreNamed) {
  const struct {
    const char* script;
    const char* named;
  } cases[] = {
      {"100:space nonsense", "nonsense"},
      {"x:space", "x:space"},
      {"100:", "100:"},
      {"100:ctrl", "100:ctrl"},
      {"5:f13", "5:f13"},
      {"5:+mouse=1,2", "+mouse"},
      {"5:mouse=320,0", "mouse=320,0"},
      {"5:mouse=1", "mouse=1"},
      {"5:focus", "5:focus"},
      {"5:+focus", "+focus"},
      {"5:drop:", "5:drop:"},
      {"-5:a", "-5:a"},
      {"99999999999:a", "99999999999:a"},
  };
  for (const auto& c : cases) {
    std::vector<TimedEvent> events;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, &events, &error)) << c.script;
    EXPECT_NE(error.find(c.named), std::string::npos)
        << c.script << " -> " << error;
  }
}

// Pad entries need a pad:connect before them, and again after a disconnect. Axis values take the
// full signed 16-bit range, both ends included, so 32767 passes and 32768 does not. The plain key
// p must not be mistaken for a pad entry; its release at 100 sorts after the disconnect at 60.
TEST(KeyScriptTest, PadEntriesAreHandedOnAsPadInput) {
  EXPECT_EQ(Parse("0:pad:connect 10:pad+a 20:pad-A 30:pad+dpright "
                  "40:axis:leftx=-32768 40:axis:LeftY=32767 50:pad+start "
                  "50:p 60:pad:disconnect"),
            "0 pad in\n10 pad 0+\n20 pad 0-\n30 pad 9+\n40 axis 0=-32768\n"
            "40 axis 1=32767\n50 pad 5+\n50 down 80\n50 char 112\n"
            "60 pad out\n100 up 80\n");
  const struct {
    const char* script;
    const char* said;
  } bad[] = {
      {"10:pad+a", "pad:connect first"},
      {"0:pad:connect 5:pad:disconnect 10:axis:leftx=0", "pad:connect first"},
      {"0:pad:connect 10:pad+guide", "unknown pad button"},
      {"0:pad:connect 10:axis:leftx=32768", "-32768 to 32767"},
      {"0:pad:connect 10:axis:lefty=", "-32768 to 32767"},
      {"0:pad:connect 10:axis:rightx=5", "unknown key or action"},
  };
  for (const auto& c : bad) {
    std::vector<TimedEvent> events;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, &events, &error)) << c.script;
    EXPECT_NE(error.find(c.said), std::string::npos)
        << c.script << " -> " << error;
  }
}

TEST(KeyScriptTest, TimesAreSortedWithoutRepeats) {
  std::vector<uint32_t> times;
  std::string error;
  ASSERT_TRUE(ParseTimes("3000,100,3000,0", &times, &error));
  // The second 3000 is dropped and the rest come out in rising order.
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 100, 3000}));
  // An empty list, an empty field, a sign and a fraction are all refused, not skipped or rounded.
  for (const char* bad : {"", "1,,2", "1,", "a", "-1", "1.5"})
    EXPECT_FALSE(ParseTimes(bad, &times, &error)) << bad;
}

}  // namespace
}  // namespace qz::tool
