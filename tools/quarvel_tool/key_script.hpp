// The key scripts of `quarvel-tool screenshot`: timed key presses, mouse
// moves and button changes, turned into the events a real window gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.hpp"

namespace qz::tool {

struct TimedEvent {
  uint32_t at = 0;
  HostEvent event;
};

// How long a plain KEY entry holds its key down.
inline constexpr uint32_t kTapMs = 50;

// A whitespace-separated list of MS:ACTION. ACTION is KEY (pressed, then
// released 50 ms later), +KEY (held), -KEY (released), mouse=X,Y, one of
// lmb+ lmb- rmb+ rmb-, or focus- and focus+ (the window loses the focus, as
// to Alt-Tab, and gets it back; the game runs full screen, so its display
// goes too). Keys are named by letters and digits, space enter
// esc backspace tab left right up down pause shift f1..f12 minus equals
// comma period backquote. A printable key also types its character (a
// capital while shift is held), and enter, esc, backspace and tab type their
// control characters after the key, as the game's window does. The events
// come out in time order. False, with `error` naming the entry, on anything
// it cannot read.
bool ParseKeyScript(std::string_view script, std::vector<TimedEvent>* events,
                    std::string* error);

// A comma-separated list of virtual times in ms, such as "1000,2500",
// sorted and without repeats.
bool ParseTimes(std::string_view list, std::vector<uint32_t>* times,
                std::string* error);

}  // namespace qz::tool
