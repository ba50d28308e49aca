// Key scripts come from players' bug reports and from the command line. Any
// text must give either a clear refusal or events a window could have sent:
// in time order, keys the game knows, the pointer on the screen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.hpp"
#include "key_script.hpp"

namespace qz::fuzz {

inline const char* CheckKeyScript(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<tool::TimedEvent> events, again;
  std::string error, error_again;
  const bool ok = tool::ParseKeyScript(script, &events, &error);
  if (ok != tool::ParseKeyScript(script, &again, &error_again) ||
      error != error_again || events.size() != again.size())
    return "the same script read twice gave different results";
  if (!ok) return error.empty() ? "a refused script gave no reason" : nullptr;
  uint32_t last = 0;
  for (const tool::TimedEvent& t : events) {
    if (t.at < last) return "events out of time order";
    last = t.at;
    // A pad's entries go to the host as pad input; their event is unused.
    if (t.is_pad) continue;
    const HostEvent& e = t.event;
    switch (e.type) {
      case HostEventType::kKeyDown:
      case HostEventType::kKeyUp:
        if (e.key <= 0) return "a key event without a key";
        break;
      case HostEventType::kChar:
        if (e.ch <= 0 || e.ch > 0xFF) return "a typed character out of range";
        break;
      case HostEventType::kMouseMove:
      case HostEventType::kMouseButton:
        if (e.x < 0 || e.x > 319 || e.y < 0 || e.y > 239)
          return "the pointer left the screen";
        break;
      default:
        break;
    }
  }
  std::vector<uint32_t> times;
  if (tool::ParseTimes(script, &times, &error)) {
    for (size_t i = 1; i < times.size(); ++i)
      if (times[i] <= times[i - 1]) return "times not sorted or repeated";
  } else if (error.empty()) {
    return "a refused time list gave no reason";
  }
  return nullptr;
}

}  // namespace qz::fuzz

QZ_FUZZ_ENTRY(qz::fuzz::CheckKeyScript)
