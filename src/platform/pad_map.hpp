// Gamepads speak keys: a pad's buttons and left stick become the key entries
// and held keys the keyboard gives, chosen by where the game is, so nothing
// above the hosts knows a pad exists. Plain C++ on plain numbers, shared by
// the SDL host and the headless one, and tested without SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.hpp"

namespace qz {

// Where the game is, as far as a pad's buttons care.
enum class PadContext : uint8_t {
  kOther,         // the editor, a name being typed: only the plain keys
  kTitle,         // the main screen and the pages it shows by itself
  kHelp,          // the menu's help page
  kBrowser,       // the episode and tileset browsers
  kCave,          // a cave is being played
  kCaveQuestion,  // in a cave, "end the game?" is asked
};

// The floor that knows where the game is hands this in at start; until
// then (and after nullptr) every pad press counts as kOther.
using PadContextSource = PadContext (*)();
void SetPadContextSource(PadContextSource source);
PadContext CurrentPadContext();

enum class PadButton : uint8_t {
  kA,  // south
  kB,  // east
  kX,  // west
  kY,  // north
  kBack,
  kStart,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
};
inline constexpr int kPadButtonCount = 10;

enum class PadAxis : uint8_t { kLeftX, kLeftY };

// The names scripts use: a b x y back start dpup dpdown dpleft dpright.
bool PadButtonFromName(std::string_view name, PadButton* button);

// The stick counts as pushed beyond about a quarter of its range. It must
// come back further than it went before it lets go, so a thumb resting at
// the edge does not chatter the cursor key on and off.
inline constexpr int kStickPress = 9000;
inline constexpr int kStickRelease = 6500;
// A held direction repeats like a held cursor key.
inline constexpr uint32_t kPadRepeatDelay = 500;
inline constexpr uint32_t kPadRepeatInterval = 50;

// One pad: what it holds and the keys it gave for it.
class PadMapper {
 public:
  // Events go to `out` in the order the game would see them from keys.
  void Button(PadButton button, bool down, PadContext where, uint32_t now,
              std::vector<HostEvent>* out);
  void Axis(PadAxis axis, int value, uint32_t now, std::vector<HostEvent>* out);
  // A held direction's repeated key entry, when one is due.
  void Repeat(uint32_t now, std::vector<HostEvent>* out);
  // Every key the pad holds goes up, as when the pad is pulled out.
  void ReleaseAll(std::vector<HostEvent>* out);

 private:
  // up, down, left, right: by the D-pad, by the stick.
  void UpdateDirection(int d, uint32_t now, std::vector<HostEvent>* out);

  bool pad_held_[4] = {};
  bool stick_held_[4] = {};
  bool direction_down_[4] = {};
  int repeating_ = -1;  // the direction whose key repeats, -1 for none
  uint32_t next_repeat_ = 0;
  bool button_down_[kPadButtonCount] = {};
  int key_of_[kPadButtonCount] = {};  // the key a held button gave
  bool back_waiting_ = false;         // Back in a cave acts when let go
};

// Every pad plugged in, by the host's number for it.
class PadSet {
 public:
  void Connect(int pad);
  // The pad's held keys go up; the game sees a key released.
  void Disconnect(int pad, std::vector<HostEvent>* out);
  void DisconnectAll(std::vector<HostEvent>* out);
  // Every pad lets go of its keys but stays plugged in.
  void ReleaseAll(std::vector<HostEvent>* out);
  bool Connected(int pad) const;
  int count() const { return static_cast<int>(pads_.size()); }
  // Input of a pad that is not plugged in is dropped.
  void Button(int pad, PadButton button, bool down, PadContext where,
              uint32_t now, std::vector<HostEvent>* out);
  void Axis(int pad, PadAxis axis, int value, uint32_t now,
            std::vector<HostEvent>* out);
  void Repeat(uint32_t now, std::vector<HostEvent>* out);

 private:
  PadMapper* Find(int pad);
  std::vector<std::pair<int, PadMapper>> pads_;
};

// What a script or a test makes a pad do.
struct PadInput {
  enum class Kind : uint8_t { kConnect, kDisconnect, kButton, kAxis };
  Kind kind = Kind::kButton;
  int pad = 0;
  PadButton button = PadButton::kA;
  bool down = false;
  PadAxis axis = PadAxis::kLeftX;
  int value = 0;
};

// Applies one input to `pads`; a button counts where CurrentPadContext()
// says the game is.
void ApplyPadInput(const PadInput& input, PadSet* pads, uint32_t now,
                   std::vector<HostEvent>* out);

// Pad mapping files (gamecontrollerdb.txt) are read by the game and handed
// to SDL from memory. The largest known collection of mappings is well
// under a megabyte; more than this is no mapping file.
inline constexpr size_t kLongestPadMappingFile = size_t{4} << 20;
// Why a file that is not there was not read: not worth a word unless the
// player named the file.
inline constexpr char kNoSuchPadMappingFile[] = "no such file";
// The mapping text of `path`, when it is a regular file of at most
// kLongestPadMappingFile; the open never waits. nullptr on success, else
// why not, in words for stderr.
const char* ReadPadMappingFile(const std::string& path, std::string* text);

}  // namespace qz
