// The key scripts of `quarvel-tool screenshot`: timed key presses, mouse
// moves and button changes, turned into the events a real window gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.hpp"
#include "platform/pad_map.hpp"

namespace qz::tool {

struct TimedEvent {
  TimedEvent() = default;
  TimedEvent(uint32_t time, const HostEvent& e) : at(time), event(e) {}

  uint32_t at = 0;
  HostEvent event;
  // A pad entry is handed to the host as pad input instead of `event`: the
  // keys it makes depend on where the game is when it comes.
  bool is_pad = false;
  PadInput pad;
};

// How long a plain KEY entry holds its key down.
inline constexpr uint32_t kTapMs = 50;

// A whitespace-separated list of MS:ACTION. ACTION is KEY (pressed, then
// released 50 ms later), +KEY (held), -KEY (released), mouse=X,Y, one of
// lmb+ lmb- rmb+ rmb-, focus- and focus+ (the window loses the focus, as
// to Alt-Tab, and gets it back; the game runs full screen, so its display
// goes too), or drop:PATH (the file PATH, without blanks, dropped on the
// window). Keys are named by letters and digits, space enter
// esc backspace tab left right up down pause shift f1..f12 minus equals
// comma period backquote. A printable key also types its character (a
// capital while shift is held), and enter, esc, backspace and tab type their
// control characters after the key, as the game's window does. A pad is
// driven by pad:connect, pad:disconnect, pad+NAME, pad-NAME (NAME one of a b
// x y back start dpup dpdown dpleft dpright) and axis:leftx=V, axis:lefty=V
// (V from -32768 to 32767); a pad entry before pad:connect is an error. The
// events come out in time order. False, with `error` naming the entry, on
// anything it cannot read.
bool ParseKeyScript(std::string_view script, std::vector<TimedEvent>* events,
                    std::string* error);

// A comma-separated list of virtual times in ms, such as "1000,2500",
// sorted and without repeats.
bool ParseTimes(std::string_view list, std::vector<uint32_t>* times,
                std::string* error);

}  // namespace qz::tool
