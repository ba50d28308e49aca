#include "platform/pad_map.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.hpp"
#include "platform/keymap.hpp"
#include "platform/window.hpp"

namespace qz {
namespace {

PadContextSource g_context_source = nullptr;

constexpr int kY = 'Y';
constexpr int kN = 'N';
constexpr int kF5 = 0x74;

// The key each button gives, by where the game is:
//   other, title, help, browser, cave, cave question.
// A cave's Back is not here: it waits for its release (see Button).
// B does nothing on the title, so leaving the game is never one careless
// thumb away; in a cave it goes back to a snapshot (Y takes it, X shows the
// whole cave), which loses no life either.
constexpr int kKeyTable[][6] = {
    /* A */ {vk::kSpace, vk::kSpace, vk::kSpace, vk::kSpace, vk::kSpace, kY},
    /* B */ {0, 0, vk::kEscape, vk::kEscape, vk::kF9, kN},
    /* X */ {0, vk::kF1, 0, 0, vk::kTab, 0},
    /* Y */ {0, kF5, 0, 0, vk::kF5, 0},
    /* Back */ {0, 0, vk::kEscape, vk::kEscape, 0, 0},
    /* Start */
    {vk::kReturn, vk::kSpace, vk::kEscape, vk::kReturn, vk::kPause, 0},
};

constexpr int kDirectionKeys[4] = {vk::kUp, vk::kDown, vk::kLeft, vk::kRight};

bool InCave(PadContext where) {
  return where == PadContext::kCave || where == PadContext::kCaveQuestion;
}

// What a keyboard types for the key, after its key entry.
int TypedBy(int key) {
  if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
  if (key == vk::kSpace) return ' ';
  return ControlCharacterFor(key);
}

void KeyDownEvents(int key, bool repeat, std::vector<HostEvent>* out) {
  HostEvent e;
  e.type = HostEventType::kKeyDown;
  e.key = key;
  e.repeat = repeat;
  out->push_back(e);
  if (repeat) return;
  if (const int ch = TypedBy(key)) {
    HostEvent c;
    c.type = HostEventType::kChar;
    c.ch = ch;
    out->push_back(c);
  }
}

void KeyUpEvent(int key, std::vector<HostEvent>* out) {
  HostEvent e;
  e.type = HostEventType::kKeyUp;
  e.key = key;
  out->push_back(e);
}

constexpr std::string_view kButtonNames[kPadButtonCount] = {
    "a", "b", "x", "y", "back", "start", "dpup", "dpdown", "dpleft", "dpright"};

}  // namespace

void SetPadContextSource(PadContextSource source) { g_context_source = source; }

PadContext CurrentPadContext() {
  return g_context_source != nullptr ? g_context_source() : PadContext::kOther;
}

bool PadButtonFromName(std::string_view name, PadButton* button) {
  for (int i = 0; i < kPadButtonCount; ++i) {
    if (kButtonNames[i] == name) {
      *button = static_cast<PadButton>(i);
      return true;
    }
  }
  return false;
}

void PadMapper::UpdateDirection(int d, uint32_t now,
                                std::vector<HostEvent>* out) {
  const bool held = pad_held_[d] || stick_held_[d];
  if (held == direction_down_[d]) return;
  direction_down_[d] = held;
  if (held) {
    KeyDownEvents(kDirectionKeys[d], false, out);
    // As on a keyboard, the key pressed last is the one that repeats.
    repeating_ = d;
    next_repeat_ = now + kPadRepeatDelay;
  } else {
    KeyUpEvent(kDirectionKeys[d], out);
    if (repeating_ == d) repeating_ = -1;
  }
}

void PadMapper::Button(PadButton button, bool down, PadContext where,
                       uint32_t now, std::vector<HostEvent>* out) {
  const int b = static_cast<int>(button);
  if (b < 0 || b >= kPadButtonCount) return;
  if (button >= PadButton::kDpadUp) {
    pad_held_[b - static_cast<int>(PadButton::kDpadUp)] = down;
    UpdateDirection(b - static_cast<int>(PadButton::kDpadUp), now, out);
    return;
  }
  if (down == button_down_[b]) return;  // a press the pad reported twice
  button_down_[b] = down;
  if (!down) {
    if (button == PadButton::kBack && back_waiting_) {
      // Back alone, let go in the cave it was pressed in: end the game
      // (the game asks first). Held with Start it was F12 instead.
      back_waiting_ = false;
      if (where == PadContext::kCave) {
        KeyDownEvents(vk::kF11, false, out);
        KeyUpEvent(vk::kF11, out);
      }
    }
    if (key_of_[b] != 0) KeyUpEvent(key_of_[b], out);
    key_of_[b] = 0;
    return;
  }
  const bool start_or_back =
      button == PadButton::kStart || button == PadButton::kBack;
  const int other = static_cast<int>(
      button == PadButton::kStart ? PadButton::kBack : PadButton::kStart);
  int key = 0;
  if (InCave(where) && start_or_back && button_down_[other]) {
    key = vk::kF12;  // Back and Start together leave the cave
    back_waiting_ = false;
  } else if (where == PadContext::kCave && button == PadButton::kBack) {
    // Wait: Start may join it, and then this was F12, not F11.
    back_waiting_ = true;
  } else {
    key = kKeyTable[b][static_cast<int>(where)];
  }
  key_of_[b] = key;
  if (key != 0) KeyDownEvents(key, false, out);
}

void PadMapper::Axis(PadAxis axis, int value, uint32_t now,
                     std::vector<HostEvent>* out) {
  // Up and left are the negative ends of the left stick's axes.
  const int negative = axis == PadAxis::kLeftY ? 0 : 2;
  const int positive = negative + 1;
  const int v = std::clamp(value, -32768, 32767);
  for (const int d : {negative, positive}) {
    const int toward = d == negative ? -v : v;
    if (!stick_held_[d] && toward > kStickPress) stick_held_[d] = true;
    if (stick_held_[d] && toward < kStickRelease) stick_held_[d] = false;
    UpdateDirection(d, now, out);
  }
}

void PadMapper::Repeat(uint32_t now, std::vector<HostEvent>* out) {
  if (repeating_ < 0 || static_cast<int32_t>(now - next_repeat_) < 0) return;
  KeyDownEvents(kDirectionKeys[repeating_], true, out);
  // After a stall the next repeat comes an interval on, not in a burst.
  next_repeat_ += kPadRepeatInterval;
  if (static_cast<int32_t>(now - next_repeat_) >= 0)
    next_repeat_ = now + kPadRepeatInterval;
}

void PadMapper::ReleaseAll(std::vector<HostEvent>* out) {
  for (int d = 0; d < 4; ++d) {
    if (direction_down_[d]) KeyUpEvent(kDirectionKeys[d], out);
  }
  for (int b = 0; b < kPadButtonCount; ++b) {
    if (key_of_[b] != 0) KeyUpEvent(key_of_[b], out);
  }
  *this = PadMapper{};
}

PadMapper* PadSet::Find(int pad) {
  for (auto& [id, mapper] : pads_)
    if (id == pad) return &mapper;
  return nullptr;
}

void PadSet::Connect(int pad) {
  if (Find(pad) == nullptr) pads_.emplace_back(pad, PadMapper{});
}

void PadSet::Disconnect(int pad, std::vector<HostEvent>* out) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it) {
    if (it->first != pad) continue;
    it->second.ReleaseAll(out);
    pads_.erase(it);
    return;
  }
}

void PadSet::DisconnectAll(std::vector<HostEvent>* out) {
  for (auto& [id, mapper] : pads_) mapper.ReleaseAll(out);
  pads_.clear();
}

void PadSet::ReleaseAll(std::vector<HostEvent>* out) {
  for (auto& [id, mapper] : pads_) mapper.ReleaseAll(out);
}

bool PadSet::Connected(int pad) const {
  return std::any_of(pads_.begin(), pads_.end(),
                     [pad](const auto& p) { return p.first == pad; });
}

void PadSet::Button(int pad, PadButton button, bool down, PadContext where,
                    uint32_t now, std::vector<HostEvent>* out) {
  if (PadMapper* m = Find(pad)) m->Button(button, down, where, now, out);
}

void PadSet::Axis(int pad, PadAxis axis, int value, uint32_t now,
                  std::vector<HostEvent>* out) {
  if (PadMapper* m = Find(pad)) m->Axis(axis, value, now, out);
}

void PadSet::Repeat(uint32_t now, std::vector<HostEvent>* out) {
  for (auto& [id, mapper] : pads_) mapper.Repeat(now, out);
}

void ApplyPadInput(const PadInput& input, PadSet* pads, uint32_t now,
                   std::vector<HostEvent>* out) {
  switch (input.kind) {
    case PadInput::Kind::kConnect:
      pads->Connect(input.pad);
      break;
    case PadInput::Kind::kDisconnect:
      pads->Disconnect(input.pad, out);
      break;
    case PadInput::Kind::kButton:
      pads->Button(input.pad, input.button, input.down, CurrentPadContext(),
                   now, out);
      break;
    case PadInput::Kind::kAxis:
      pads->Axis(input.pad, input.axis, input.value, now, out);
      break;
  }
}

const char* ReadPadMappingFile(const std::string& path, std::string* text) {
  std::vector<uint8_t> bytes;
  if (ReadRegularFile(path, kLongestPadMappingFile, &bytes)) {
    text->assign(bytes.begin(), bytes.end());
    return nullptr;
  }
  switch (errno) {
    case ENOENT:
      return kNoSuchPadMappingFile;
    case EFBIG:
      return "too large for a pad mapping file (over 4 MiB), not read";
    case EINVAL:
      return "not a regular file, not read";
    default:
      return std::strerror(errno);
  }
}

}  // namespace qz
