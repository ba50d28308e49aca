#include "platform/display.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host.hpp"
#include "platform/notice.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "platform/window.hpp"

namespace qz {

DrawTarget draw_target;

namespace {

struct PaletteEntry {
  uint8_t r, g, b;
};

struct DisplayState {
  std::vector<uint16_t> frame;  // empty while the display is stopped
  std::atomic<uint8_t>* game_state = nullptr;
  std::atomic<bool> held{false};
  std::atomic<uint32_t> holds{0};
  uint32_t held_at = 0;  // the host's clock as the last hold began
  // Nothing in the game saves a target; RestoreDrawTarget only ever finds
  // this empty, but keeps its contract should something start to.
  DrawTarget saved;
  bool saved_set = false;
  // BeginFrame found no frame due: the EndFrame after it shows nothing.
  bool frame_skipped = false;
  // No 8-bit target is ever used, so nothing fills it.
  PaletteEntry palette[256] = {};
};
DisplayState display;

}  // namespace

bool AllocBlock(void** p, int32_t size) {
  *p = size > 0 ? std::malloc(static_cast<size_t>(size)) : nullptr;
  return *p != nullptr;
}

bool FreeBlock(void** p) {
  if (*p == nullptr) return false;
  std::free(*p);
  *p = nullptr;
  return true;
}

namespace {

// An image's pixels start on a 32-byte boundary, so a tile's 32-byte rows
// are read without a load that straddles two cache lines; its header sits
// just before them in the same block.
constexpr size_t kPixelAlign = 32;
constexpr size_t kLead = kPixelAlign - sizeof(ImageHeader);

template <typename Image>
Image* NewImage(int32_t w, int32_t h, int bytes_per_pixel) {
  if (w < 1 || h < 1 || bytes_per_pixel < 1) return nullptr;
  const int64_t size =
      int64_t{w} * h * bytes_per_pixel + int64_t{sizeof(ImageHeader)};
  if (size > INT32_MAX) return nullptr;
  void* block = nullptr;
  if (posix_memalign(&block, kPixelAlign, static_cast<size_t>(size) + kLead) !=
      0)
    return nullptr;
  auto* image = reinterpret_cast<Image*>(static_cast<uint8_t*>(block) + kLead);
  image->width = w;
  image->height = h;
  return image;
}

template <typename Image>
void Release(Image*& image) {
  if (image != nullptr) std::free(reinterpret_cast<uint8_t*>(image) - kLead);
  image = nullptr;
}

}  // namespace

MemoryImage* NewMemoryImage(int32_t w, int32_t h, int bytes_per_pixel) {
  return NewImage<MemoryImage>(w, h, bytes_per_pixel);
}
MaskImage* NewMaskImage(int32_t w, int32_t h) {
  return NewImage<MaskImage>(w, h, 1);
}
void FreeImage(MemoryImage*& image) { Release(image); }
void FreeImage(MaskImage*& image) { Release(image); }

void SetPauseTarget(std::atomic<uint8_t>* game_state) {
  display.game_state = game_state;
}

bool DisplayHeld() { return display.held.load(std::memory_order_acquire); }
uint32_t DisplayHolds() { return display.holds.load(); }

bool StartDevices() {
  display.frame.assign(size_t{kScreenWidth} * kScreenHeight, 0);
  StartSoundDevice();
  return true;
}

void StopDevices() {
  // The target must not keep naming memory that is about to go.
  if (!display.frame.empty() &&
      draw_target.pixels == reinterpret_cast<uint8_t*>(display.frame.data()))
    draw_target = DrawTarget{};
  display.frame.clear();
  display.frame.shrink_to_fit();
  StopSoundDevice();
}

bool DisplayStarted() { return !display.frame.empty(); }

uint16_t* FrameBuffer() {
  return display.frame.empty() ? nullptr : display.frame.data();
}

namespace {

// The game stands paused, its timer handlers counting nothing, for as long
// as `away` says; `count`: a real display loss, which DisplayHolds counts.
template <typename Away>
void HoldWhile(Away away, bool count) {
  std::atomic<uint8_t>* state = display.game_state;
  const uint8_t before = state != nullptr ? state->load() : 0;
  bool held = false;
  while (away()) {
    if (!held) {
      display.held.store(true, std::memory_order_release);
      if (count) {
        display.held_at = TheHost().Ticks();
        display.holds.fetch_add(1);
      }
    }
    if (state != nullptr) state->store(kPausedState);
    held = true;
    PumpMessages();
  }
  // Put back only what we changed: a timer handler may have moved the state
  // on in the moment between remembering it and getting the display.
  if (held && state != nullptr) state->store(before);
  if (held) display.held.store(false, std::memory_order_release);
}

}  // namespace

uint32_t DisplayHeldAt() { return display.held_at; }

void HoldGameUntil(uint32_t ticks, bool (*cut_short)()) {
  Host& host = TheHost();
  // Wrap-safe: the host's clock may pass 2^32 ms in a long session.
  HoldWhile(
      [&] {
        WakeBy(ticks);  // a jumping clock stops where the hold ends
        return static_cast<int32_t>(host.Ticks() - ticks) < 0 &&
               (cut_short == nullptr || !cut_short());
      },
      /*count=*/false);
}

bool BeginFrame() {
  Host& host = TheHost();
  HoldWhile([&] { return !host.DisplayAvailable(); }, /*count=*/true);
  const bool due = !display.frame.empty() && host.FrameDue();
  display.frame_skipped = !display.frame.empty() && !due;
  if (!due) {
    // Drawing before the devices are up (or after), or between two
    // refreshes, goes nowhere.
    draw_target = DrawTarget{};
    return false;
  }
  SetDrawTarget(kScreenWidth, kScreenHeight, 16, display.frame.data());
  SetClipRect(0, 0, kScreenWidth, kScreenHeight);
  return true;
}

void EndFrame() {
  if (display.frame.empty()) return;
  if (display.frame_skipped) {
    display.frame_skipped = false;
    return;
  }
  DrawNotice();
  TheHost().Present(display.frame.data(), kScreenPitch);
}

int SetDrawTarget(int32_t width, int32_t height, int32_t depth, void* pixels) {
  draw_target.width = width;
  draw_target.height = height;
  draw_target.depth = depth;
  draw_target.pixels = static_cast<uint8_t*>(pixels);
  draw_target.clip_x1 = 0;
  draw_target.clip_y1 = 0;
  draw_target.clip_x2 = width - 1;
  draw_target.clip_y2 = height - 1;
  return draw_code::kOk;
}

void SetClipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  DrawTarget& t = draw_target;
  w = std::min(w, t.width);
  h = std::min(h, t.height);
  if (w == -1) w = t.width;
  if (h == -1) h = t.height;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  t.clip_x1 = x;
  t.clip_y1 = y;
  // The corners are also held inside the memory, so a rectangle reaching
  // past the target's edge can never lead the primitives outside it.
  t.clip_x2 = std::min(x + w - 1, t.width - 1);
  t.clip_y2 = std::min(y + h - 1, t.height - 1);
}

int RestoreDrawTarget() {
  if (!display.saved_set) return draw_code::kNothingSaved;
  draw_target = display.saved;
  display.saved_set = false;
  return draw_code::kOk;
}

uint32_t ColourValue(uint8_t r, uint8_t g, uint8_t b) {
  switch (draw_target.depth) {
    case 8: {
      uint32_t best_index = 0;
      int best = 255;
      for (int i = 0; i < 256; ++i) {
        const PaletteEntry& p = display.palette[i];
        const int d =
            (std::abs(r - p.r) + std::abs(g - p.g) + std::abs(b - p.b)) / 3;
        if (d < best) {
          best = d;
          best_index = static_cast<uint32_t>(i);
        }
      }
      return best_index;
    }
    case 16:
      return (r & 0xF8u) * 256u + (g & 0xFCu) * 8u + (b & 0xF8u) / 8u;
    case 24:
    case 32:
      return r * 65536u + g * 256u + b;
    default:
      return 0;
  }
}

uint32_t ColourFromRGB(int32_t rgb) {
  if (draw_target.depth == 32) return static_cast<uint32_t>(rgb);
  return ColourValue(static_cast<uint8_t>(rgb >> 16),
                     static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

}  // namespace qz
