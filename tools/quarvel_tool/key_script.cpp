#include "key_script.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/keymap.hpp"
#include "platform/window.hpp"

namespace qz::tool {
namespace {

struct KeyName {
  const char* name;
  int sdl;  // the SDL key the SDL host would see for it
};

// Names must be in lower case here, because actions are lowered before they are compared. Letters,
// digits and f1 to f12 are handled in SdlKeyOf and need no row.
constexpr KeyName kNamedKeys[] = {
    {"space", sdl_key::kSpace},
    {"enter", sdl_key::kReturn},
    {"esc", sdl_key::kEscape},
    {"backspace", sdl_key::kBackspace},
    {"tab", sdl_key::kTab},
    {"left", sdl_key::kLeft},
    {"right", sdl_key::kRight},
    {"up", sdl_key::kUp},
    {"down", sdl_key::kDown},
    {"pause", sdl_key::kPause},
    {"shift", sdl_key::kLShift},
    {"minus", '-'},
    {"equals", '='},
    {"comma", ','},
    {"period", '.'},
    {"backquote", '`'},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The SDL key of a name, 0 when the name is unknown.
int SdlKeyOf(const std::string& name) {
  if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') ||
                           (name[0] >= '0' && name[0] <= '9')))
    return name[0];
  // A bare "f" was already taken as a letter. "f12" gives kF1 + 11, while "f13" and "f1x" fail the
  // checks, match no named key and end as 0.
  if (name.size() >= 2 && name[0] == 'f') {
    int n = 0;
    const auto [end, ec] =
        std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && n >= 1 &&
        n <= 12)
      return sdl_key::kF1 + n - 1;
  }
  for (const KeyName& k : kNamedKeys)
    if (name == k.name) return k.sdl;
  return 0;
}

// What the key types: its character when printable, else the control
// character the window adds after the key entry; 0 for neither.
int TypedCharacter(int sdl, int virtual_key, bool shift) {
  // Shift changes letters only: with shift held, 'a' types 'A' but '1' still types '1'.
  if (sdl >= 'a' && sdl <= 'z') return shift ? sdl - 'a' + 'A' : sdl;
  if (sdl >= ' ' && sdl < 127) return sdl;
  return ControlCharacterFor(virtual_key);
}

// The whole text must be one number: "12a" and "+5" are refused, and so is a value too large for
// int. A leading minus is accepted.
bool ParseNumber(std::string_view s, int* out) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

// As the target is unsigned, from_chars refuses a minus sign, and 4294967296 is out of range.
bool ParseTime(std::string_view s, uint32_t* out) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

struct Entry {
  uint32_t at;
  std::string action;
  std::string text;  // as written, for messages
};

// Mouse and shift state carried from one entry to the next.
struct Pointer {
  int x = 0, y = 0;
  bool left = false, right = false, shift = false;
};

HostEvent Event(HostEventType type) {
  HostEvent e;
  e.type = type;
  return e;
}

// A pad entry: 1 when read, 0 when the entry is not a pad's, -1 with
// `error` set when it is one but cannot be used.
int AddPadEntry(const Entry& entry, bool& connected,
                std::vector<TimedEvent>& out, std::string& error) {
  const std::string& a = entry.action;
  TimedEvent t;
  t.at = entry.at;
  t.is_pad = true;
  PadInput& pad = t.pad;
  if (a == "pad:connect" || a == "pad:disconnect") {
    pad.kind = a == "pad:connect" ? PadInput::Kind::kConnect
                                  : PadInput::Kind::kDisconnect;
  } else if (a.rfind("pad+", 0) == 0 || a.rfind("pad-", 0) == 0) {
    pad.kind = PadInput::Kind::kButton;
    pad.down = a[3] == '+';
    if (!PadButtonFromName(std::string_view(a).substr(4), &pad.button)) {
      error = "'" + entry.text + "': unknown pad button";
      return -1;
    }
  } else if (a.rfind("axis:leftx=", 0) == 0 || a.rfind("axis:lefty=", 0) == 0) {
    pad.kind = PadInput::Kind::kAxis;
    // Index 9 is the letter after "axis:left", and the value starts after the 11 characters of the
    // prefix.
    pad.axis = a[9] == 'x' ? PadAxis::kLeftX : PadAxis::kLeftY;
    if (!ParseNumber(std::string_view(a).substr(11), &pad.value) ||
        pad.value < -32768 || pad.value > 32767) {
      error = "'" + entry.text + "': an axis goes from -32768 to 32767";
      return -1;
    }
  } else {
    // Nothing has been appended or changed yet, so the caller can pass the entry on to AddEntry.
    return 0;
  }
  // Disconnecting needs a pad as well. This check comes after parsing, so an unknown button name
  // is reported ahead of a missing pad.
  if (pad.kind != PadInput::Kind::kConnect && !connected) {
    error = "'" + entry.text + "': no pad plugged in (pad:connect first)";
    return -1;
  }
  // Connecting sets the flag, disconnecting clears it, and buttons and axes leave it as it was.
  connected = pad.kind == PadInput::Kind::kConnect ||
              (connected && pad.kind != PadInput::Kind::kDisconnect);
  out.push_back(t);
  return 1;
}

bool AddEntry(const Entry& entry, Pointer& p, std::vector<TimedEvent>& out) {
  const std::string& a = entry.action;
  const uint32_t at = entry.at;
  if (a.rfind("mouse=", 0) == 0) {
    const std::string_view xy = std::string_view(a).substr(6);
    const size_t comma = xy.find(',');
    int x = 0, y = 0;
    if (comma == std::string_view::npos ||
        !ParseNumber(xy.substr(0, comma), &x) ||
        !ParseNumber(xy.substr(comma + 1), &y) || x < 0 || y < 0 || x > 319 ||
        y > 239)
      return false;
    p.x = x;
    p.y = y;
    HostEvent e = Event(HostEventType::kMouseMove);
    e.x = x, e.y = y, e.left = p.left, e.right = p.right, e.shift = p.shift;
    out.push_back({at, e});
    return true;
  }
  if (a.rfind("drop:", 0) == 0 && a.size() > 5) {
    // The path keeps its case; only the action's name is read in any case.
    HostEvent e = Event(HostEventType::kDropFile);
    e.path = entry.text.substr(entry.text.find(':') + 1 + 5);
    out.push_back({at, e});
    return true;
  }
  if (a == "focus-" || a == "focus+") {
    out.push_back({at, Event(a[5] == '-' ? HostEventType::kFocusLost
                                         : HostEventType::kFocusBack)});
    return true;
  }
  if (a == "lmb+" || a == "lmb-" || a == "rmb+" || a == "rmb-") {
    (a[0] == 'l' ? p.left : p.right) = a[3] == '+';
    HostEvent e = Event(HostEventType::kMouseButton);
    e.x = p.x, e.y = p.y, e.left = p.left, e.right = p.right, e.shift = p.shift;
    out.push_back({at, e});
    return true;
  }
  const char mode = a[0] == '+' || a[0] == '-' ? a[0] : ' ';
  const int sdl = SdlKeyOf(mode == ' ' ? a : a.substr(1));
  const int code = VirtualKeyFromSdl(sdl);
  if (sdl == 0 || code == 0) return false;
  HostEvent down = Event(HostEventType::kKeyDown);
  down.key = code;
  HostEvent up = Event(HostEventType::kKeyUp);
  up.key = code;
  if (mode != '-') {
    out.push_back({at, down});
    if (const int ch = TypedCharacter(sdl, code, p.shift)) {
      HostEvent typed = Event(HostEventType::kChar);
      typed.ch = ch;
      out.push_back({at, typed});
    }
  }
  // A tap near the end of the clock's range lets go at its very end, so the
  // key-up never wraps round to sort before its key-down.
  if (mode == ' ')
    out.push_back({at > UINT32_MAX - kTapMs ? UINT32_MAX : at + kTapMs, up});
  if (mode == '-') out.push_back({at, up});
  if (code == vk::kShift && mode != ' ') p.shift = mode == '+';
  return true;
}

}  // namespace

bool ParseKeyScript(std::string_view script, std::vector<TimedEvent>* events,
                    std::string* error) {
  std::vector<Entry> entries;
  size_t i = 0;
  while (i < script.size()) {
    if (std::strchr(" \t\r\n", script[i]) != nullptr) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < script.size() &&
           std::strchr(" \t\r\n", script[end]) == nullptr)
      ++end;
    const std::string_view word = script.substr(i, end - i);
    i = end;
    // The first colon ends the time, so "100:pad:connect" keeps "pad:connect" as its action.
    const size_t colon = word.find(':');
    Entry e;
    if (colon == std::string_view::npos ||
        !ParseTime(word.substr(0, colon), &e.at) || colon + 1 == word.size()) {
      *error = std::string("'").append(word).append("' is not MS:ACTION");
      return false;
    }
    e.action = Lower(word.substr(colon + 1));
    e.text = std::string(word);
    entries.push_back(std::move(e));
  }
  // Mouse buttons and shift carry over, so the entries count in time order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.at < b.at; });
  Pointer pointer;
  bool pad_connected = false;
  std::vector<TimedEvent> out;
  for (const Entry& e : entries) {
    const int pad = AddPadEntry(e, pad_connected, out, *error);
    if (pad < 0) return false;
    if (pad > 0) continue;
    if (!AddEntry(e, pointer, out)) {
      *error = "'" + e.text + "': unknown key or action";
      return false;
    }
  }
  // A tap's key-up may belong after later entries: "100:a 120:b" comes out as a down at 100, b
  // down at 120, a up at 150 and b up at 170.
  std::stable_sort(
      out.begin(), out.end(),
      [](const TimedEvent& a, const TimedEvent& b) { return a.at < b.at; });
  *events = std::move(out);
  return true;
}

bool ParseTimes(std::string_view list, std::vector<uint32_t>* times,
                std::string* error) {
  std::vector<uint32_t> out;
  size_t start = 0;
  // The test includes the end of the list so that an empty last piece is parsed and refused, as in
  // "5," or an empty list. After a proper last piece, start is one past the size and the loop
  // ends.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    uint32_t t = 0;
    if (!ParseTime(list.substr(start, comma - start), &t)) {
      *error = std::string("'").append(list).append(
          "' is not a list of times in ms");
      return false;
    }
    out.push_back(t);
    start = comma + 1;
  }
  std::sort(out.begin(), out.end());
  // unique drops only neighbouring repeats, so it relies on the sort: "2500,1000,1000" becomes
  // 1000 and 2500.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  *times = std::move(out);
  return true;
}

}  // namespace qz::tool
