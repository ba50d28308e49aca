// The display: the 320x240 RGB565 frame buffer the game draws into, the
// drawing target with its clip rectangle, pixel values for every depth and
// the memory blocks that hold pictures.
#pragma once

#include <atomic>
#include <cstdint>

namespace qz {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
inline constexpr int kScreenPitch = kScreenWidth * 2;  // bytes per row
inline constexpr uint8_t kPausedState = 4;

namespace draw_code {
inline constexpr int kOk = 0;
inline constexpr int kNoTarget = -1;
inline constexpr int kNoImage = 23;
inline constexpr int kNothingSaved = 54;
}  // namespace draw_code

// Where drawing goes. `width` is the row length in pixels (it may exceed the
// visible width); the clip corners are inclusive.
struct DrawTarget {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  int32_t clip_x1 = 0;
  int32_t clip_y1 = 0;
  int32_t clip_x2 = -1;
  int32_t clip_y2 = -1;
  uint8_t* pixels = nullptr;
};
extern DrawTarget draw_target;

// A picture: width and height, then width x height pixels row by row, from
// a 32-byte boundary on. The header and the pixels share one block. A
// MaskImage has one byte per pixel; a MemoryImage the screen's two (RGB565).
struct ImageHeader {
  int32_t width;
  int32_t height;
  uint8_t* Pixels() {
    return reinterpret_cast<uint8_t*>(this) + sizeof(ImageHeader);
  }
  const uint8_t* Pixels() const {
    return reinterpret_cast<const uint8_t*>(this) + sizeof(ImageHeader);
  }
};
struct MemoryImage : ImageHeader {};
struct MaskImage : ImageHeader {};
static_assert(sizeof(MemoryImage) == 8 && sizeof(MaskImage) == 8);

bool AllocBlock(void** p, int32_t size);
bool FreeBlock(void** p);
// A block for a w x h image of `bytes_per_pixel`, header filled in; nullptr
// when the size is not positive or memory runs out.
MemoryImage* NewMemoryImage(int32_t w, int32_t h, int bytes_per_pixel = 2);
MaskImage* NewMaskImage(int32_t w, int32_t h);
void FreeImage(MemoryImage*& image);
void FreeImage(MaskImage*& image);

// BeginFrame holds the game paused while the display is away; the session's
// state byte is handed in at start-up, since the platform knows no game.
void SetPauseTarget(std::atomic<uint8_t>* game_state);
// True while BeginFrame holds the game for a lost display: the game's timer
// handlers count nothing meanwhile (read from the tick thread).
bool DisplayHeld();
// How many times BeginFrame has held the game. A change across a frame
// tells the game that time passed which its cave must not see.
uint32_t DisplayHolds();
// The host's clock as the last of those holds began.
uint32_t DisplayHeldAt();
// Holds the game as a lost display does, until the host's clock reaches
// `ticks`: a recording's playback gives a display loss its time again.
// Not counted by DisplayHolds. `cut_short`, when given, is asked at every
// pass of the hold whether to end it now.
void HoldGameUntil(uint32_t ticks, bool (*cut_short)() = nullptr);

// Display half of the devices, then the sound half. False when the frame
// buffer could not be made; a missing sound device only means silence.
bool StartDevices();
void StopDevices();
bool DisplayStarted();

// Waits (pumping messages, game paused) until the display can be drawn. When
// a frame is due, points the target at the frame buffer with the whole
// screen as clip and answers true; between refreshes it answers false and
// leaves no target, so whatever is drawn anyway costs next to nothing and
// the EndFrame after it shows nothing.
bool BeginFrame();
// Shows the frame buffer, when BeginFrame found a frame due.
void EndFrame();
// The frame buffer itself (kScreenWidth x kScreenHeight, pitch kScreenPitch).
uint16_t* FrameBuffer();

int SetDrawTarget(int32_t width, int32_t height, int32_t depth, void* pixels);
void SetClipRect(int32_t x, int32_t y, int32_t w, int32_t h);
int RestoreDrawTarget();

uint32_t ColourValue(uint8_t r, uint8_t g, uint8_t b);
uint32_t ColourFromRGB(int32_t rgb);

}  // namespace qz
