#include "platform/sdl_host.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "base/text.hpp"
#include "platform/files.hpp"
#include "platform/keymap.hpp"
#include "platform/pad_map.hpp"
#include "platform/screen_fit.hpp"
#include "platform/window.hpp"
#include "platform/window_icon.hpp"

namespace qz {

// The key numbers the pure key map uses must be SDL's own.
static_assert(sdl_key::kReturn == SDLK_RETURN &&
              sdl_key::kEscape == SDLK_ESCAPE);
static_assert(sdl_key::kBackspace == SDLK_BACKSPACE &&
              sdl_key::kTab == SDLK_TAB);
static_assert(sdl_key::kDelete == SDLK_DELETE &&
              sdl_key::kCapsLock == SDLK_CAPSLOCK);
static_assert(sdl_key::kF1 == SDLK_F1 && sdl_key::kF1 + 11 == SDLK_F12);
static_assert(sdl_key::kPrintScreen == SDLK_PRINTSCREEN &&
              sdl_key::kPause == SDLK_PAUSE);
static_assert(sdl_key::kScrollLock == SDLK_SCROLLLOCK &&
              sdl_key::kInsert == SDLK_INSERT);
static_assert(sdl_key::kHome == SDLK_HOME && sdl_key::kPageUp == SDLK_PAGEUP);
static_assert(sdl_key::kEnd == SDLK_END && sdl_key::kPageDown == SDLK_PAGEDOWN);
static_assert(sdl_key::kRight == SDLK_RIGHT && sdl_key::kLeft == SDLK_LEFT);
static_assert(sdl_key::kDown == SDLK_DOWN && sdl_key::kUp == SDLK_UP);
static_assert(sdl_key::kNumLock == SDLK_NUMLOCKCLEAR &&
              sdl_key::kKpDivide == SDLK_KP_DIVIDE);
static_assert(sdl_key::kKpMultiply == SDLK_KP_MULTIPLY &&
              sdl_key::kKpMinus == SDLK_KP_MINUS);
static_assert(sdl_key::kKpPlus == SDLK_KP_PLUS &&
              sdl_key::kKpEnter == SDLK_KP_ENTER);
static_assert(sdl_key::kKp1 == SDLK_KP_1 && sdl_key::kKp1 + 8 == SDLK_KP_9);
static_assert(sdl_key::kKp0 == SDLK_KP_0 &&
              sdl_key::kKpPeriod == SDLK_KP_PERIOD);
static_assert(sdl_key::kApplication == SDLK_APPLICATION);
static_assert(sdl_key::kLCtrl == SDLK_LCTRL && sdl_key::kRCtrl == SDLK_RCTRL);
static_assert(sdl_key::kLShift == SDLK_LSHIFT &&
              sdl_key::kRShift == SDLK_RSHIFT);
static_assert(sdl_key::kLAlt == SDLK_LALT && sdl_key::kRAlt == SDLK_RALT);
static_assert(sdl_key::kLGui == SDLK_LGUI && sdl_key::kRGui == SDLK_RGUI);

namespace {

constexpr int kW = 320;
constexpr int kH = 240;
// The window Alt+Enter switches to: three times the game's screen.
constexpr int kWindowScale = 3;
constexpr int kAudioRate = 48000;
constexpr int kAudioSamples = 1024;
constexpr uint32_t kMsPerDay = 24u * 60u * 60u * 1000u;

using Clock = std::chrono::steady_clock;

bool HintGiven(const char* name) {
  const char* value = SDL_GetHint(name);
  return value != nullptr && *value != '\0';
}

// Whether the machine has a GPU the display can render with: Mesa's drivers
// open a render node, NVIDIA's its own device. Without either, SDL's GL
// renderers can only run on the CPU.
bool GpuLikely() {
  for (const char* path : {"/dev/dri/renderD128", "/dev/dri/renderD129",
                           "/dev/dri/card0", "/dev/nvidiactl"})
    if (::access(path, F_OK) == 0) return true;
  return false;
}

// Whether this machine has a sound device to be heard from: a sound card's
// playback device, a sound server's socket, or a driver the player chose.
bool SoundDeviceExpected() {
  if (HintGiven(SDL_HINT_AUDIODRIVER)) return true;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run != nullptr)
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
      if (::access((std::string(run) + socket).c_str(), F_OK) == 0) return true;
  return false;
}

// ALSA writes its own complaints to stderr, several lines of them when the
// machine has no sound card; what matters reaches the player through
// SoundDeviceExpected's one line instead.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
void QuietAlsa() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver == nullptr || std::strcmp(driver, "alsa") != 0) return;
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (alsa == nullptr) return;
  using Handler =
      void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(
          ::dlsym(alsa, "snd_lib_error_set_handler")))
    set(&QuietAlsaError);
  ::dlclose(alsa);
}

// The host whose X connection the handler below reports on.
std::atomic<std::atomic<bool>*> g_x_gone_flag{nullptr};

// Xlib's way of saying the X server is gone: its own handler would print
// its line and end the process there and then, the game's files and
// threads left as they were. This one lets the program shut down in order
// and never returns (Xlib would end the process if it did).
int XConnectionLost(void* /*display*/) {
  if (std::atomic<bool>* gone = g_x_gone_flag.load()) gone->store(true);
  ReportDisplayGone();
  std::fputs("quarvel-zint: the display went away\n", stderr);
  std::fflush(nullptr);
  std::_Exit(1);
}

// SDL loads Xlib itself; its handler is set through the library SDL loaded.
void WatchXConnection(std::atomic<bool>* gone) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);
  if (auto set = reinterpret_cast<Handler (*)(Handler)>(
          ::dlsym(xlib, "XSetIOErrorHandler"))) {
    g_x_gone_flag.store(gone);
    set(&XConnectionLost);
  }
  ::dlclose(xlib);
}

}  // namespace

// Hands SDL's audio thread the mixer's samples (defined below the state).
static void AudioThunk(void* user, Uint8* stream, int len);

struct SdlHost::State {
  Clock::time_point start = Clock::now();
  std::string error;

  // --- window and presenting ---
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool texture_565 = true;  // else 32-bit, converted while uploading
  // Every RGB565 value as the ARGB texture's pixel, when that is in use.
  std::vector<uint32_t> wide_of;
  // A frame handed over before its refresh waits here.
  std::vector<uint16_t> frame = std::vector<uint16_t>(size_t{kW} * kH, 0);
  bool frame_waiting = false;
  bool repaint = false;  // the window must be painted again from the texture
  bool have_frame = false;
  Clock::time_point next_present{};
  Clock::duration refresh{std::chrono::microseconds(16667)};
  bool smoke_report = std::getenv("QZ_SMOKE_REPORT") != nullptr;
  bool first_present_done = false;
  // For the smoke report: presents since the first frame, and when it came.
  long presents = 0;
  Clock::time_point first_present_at{};

  // --- what the display can show ---
  bool fullscreen = true;
  bool start_fullscreen = true;
  bool minimized = false;
  bool maximized = false;
  bool hidden = false;
  bool focused = true;  // until told otherwise: a window manager may never say
  // The window's size out of full screen, as the player last made it.
  int window_w = kW * kWindowScale;
  int window_h = kH * kWindowScale;
  bool available = true;
  // The window system is gone: no call may reach it any more.
  std::atomic<bool> display_gone{false};

  // --- input ---
  std::deque<HostEvent> pending;
  bool left = false;
  bool right = false;

  // --- gamepads ---
  bool pads_started = false;
  // Set while the window is open and its pads are still to be started.
  bool pads_wanted = false;
  PadSet pads;
  std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> controllers;

  // --- periodic timer ---
  std::thread timer;
  std::atomic<bool> timer_stop{false};
  uint32_t timer_id = 0;
  uint32_t next_timer_id = 1;

  // --- audio ---
  bool audio_started = false;   // SDL's audio, on the main thread
  SDL_AudioDeviceID audio = 0;  // set by audio_opening, read after it ends
  AudioCallback audio_callback = nullptr;
  int audio_rate = 0;
  std::thread audio_opening;

  // On the audio thread, once the main thread has started SDL's audio.
  void OpenAudioDevice() {
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kAudioSamples;
    want.callback = &AudioThunk;
    want.userdata = this;
    SDL_AudioSpec have;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
      // Silence is no fault where there is no sound device; where there is
      // one, the player hears why nothing plays.
      if (SoundDeviceExpected())
        std::fprintf(stderr, "quarvel-zint: no sound: %s\n", SDL_GetError());
      return;
    }
    audio_rate = have.freq;
    audio = device;
    SDL_PauseAudioDevice(device, 0);
  }

  std::string data_folder;
  bool data_folder_known = false;

  void Fail(const char* what) {
    error = std::string(what) + " (" + SDL_GetError() + ")";
  }

  void ChooseRefresh() {
    SDL_DisplayMode mode;
    const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(std::max(index, 0), &mode) == 0 &&
        mode.refresh_rate > 0)
      hz = mode.refresh_rate;
    refresh =
        std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
        hz;
  }

  // Into the texture, converted when it is not the game's own format. Only
  // ever for a frame that is about to be shown.
  void Upload(const uint16_t* pixels, int pitch) {
    if (texture_565) {
      SDL_UpdateTexture(texture, nullptr, pixels, pitch);
      return;
    }
    void* out = nullptr;
    int out_pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &out, &out_pitch) != 0) return;
    const auto* in_row = reinterpret_cast<const uint8_t*>(pixels);
    auto* out_row = static_cast<uint8_t*>(out);
    for (int y = 0; y < kH; ++y, in_row += pitch, out_row += out_pitch) {
      const auto* in = reinterpret_cast<const uint16_t*>(in_row);
      auto* px = reinterpret_cast<uint32_t*>(out_row);
      for (int x = 0; x < kW; ++x) px[x] = wide_of[in[x]];
    }
    SDL_UnlockTexture(texture);
  }

  // Where the picture goes in the renderer's output, in its pixels (more
  // than the window's on a HiDPI screen).
  ScreenRect Picture() const {
    int w = 0, h = 0;
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
      return {};
    return FitScreen(w, h);
  }

  // Shows what the texture holds. The time stamp is taken before
  // presenting and the next present is one refresh on from the last one's
  // due time, so presents keep the display's pace however long one takes.
  void ShowTexture() {
    const Clock::time_point now = Clock::now();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const ScreenRect fit = Picture();
    const SDL_Rect to{fit.x, fit.y, fit.w, fit.h};
    SDL_RenderCopy(renderer, texture, nullptr, &to);
    SDL_RenderPresent(renderer);
    next_present += refresh;
    // Fallen behind (a stall, a long first frame): the pace starts afresh.
    if (next_present <= now) next_present = now + refresh;
    repaint = false;
    if (first_present_done) {
      ++presents;
    } else {
      presents = 0;
      first_present_at = now;
    }
    if (smoke_report && !first_present_done) {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer, &w, &h);
      std::fprintf(
          stderr,
          "quarvel-zint: first frame presented (output %dx%d, scale %g)\n", w,
          h, static_cast<double>(fit.w) / kW);
    }
    first_present_done = true;
  }

  bool Due() const {
    return renderer != nullptr && available && Clock::now() >= next_present;
  }

  // A frame handed over between refreshes, or a window that needs painting
  // again, is shown once its refresh has come, so the last frame always
  // shows.
  void PresentIfDue() {
    if ((!frame_waiting && !repaint) || !Due()) return;
    if (frame_waiting) Upload(frame.data(), kW * 2);
    frame_waiting = false;
    ShowTexture();
  }

  void UpdateAvailability() {
    const bool now = !minimized && !hidden && (focused || !fullscreen);
    if (now == available) return;
    available = now;
    HostEvent e;
    e.type = now ? HostEventType::kDisplayBack : HostEventType::kDisplayLost;
    pending.push_back(e);
    if (now && have_frame) repaint = true;
  }

  // The desktop's size in pixels; the windowed size when SDL cannot say.
  void DesktopSize(int* w, int* h) const {
    *w = kW * kWindowScale;
    *h = kH * kWindowScale;
    const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(std::max(index, 0), &mode) == 0 &&
        mode.w > 0 && mode.h > 0) {
      *w = mode.w;
      *h = mode.h;
    }
  }

  // Full screen is made at the desktop's size: without a window manager
  // nobody stretches the window to the screen, and the picture is drawn
  // for the size the renderer reports, so a smaller window showed part of it.
  SDL_Window* MakeFullscreenWindow(const std::string& title) {
    int w = 0, h = 0;
    DesktopSize(&w, &h);
    return SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
        SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI |
            SDL_WINDOW_RESIZABLE);
  }

  void EnterFullscreen() {
    int w = 0, h = 0;
    DesktopSize(&w, &h);
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED,
                          SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  void ToggleFullscreen() {
    if (window == nullptr) return;
    if (fullscreen) {
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowSize(window, window_w, window_h);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED,
                            SDL_WINDOWPOS_CENTERED);
    } else {
      EnterFullscreen();
    }
    fullscreen = !fullscreen;
    UpdateAvailability();
    if (have_frame) repaint = true;
  }

  void Append(const std::vector<HostEvent>& events) {
    pending.insert(pending.end(), events.begin(), events.end());
  }

  void KeyDown(const SDL_KeyboardEvent& k) {
    std::vector<HostEvent> events;
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    if (!KeyPressEvents(k.keysym.sym, k.repeat != 0, alt, &events)) {
      if (k.repeat == 0) ToggleFullscreen();
      return;
    }
    Append(events);
  }

  void KeyUp(const SDL_KeyboardEvent& k) {
    std::vector<HostEvent> events;
    KeyReleaseEvents(k.keysym.sym, &events);
    Append(events);
  }

  void Text(const char* text) {
    std::vector<HostEvent> events;
    TextEvents(text, (SDL_GetModState() & KMOD_LALT) != 0, &events);
    Append(events);
  }

  // The pointer from the window's coordinates to the 320x240 screen; the
  // letterbox bars map outside it.
  HostEvent Motion(const SDL_MouseMotionEvent& m) const {
    int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
    int x = m.x, y = m.y;
    if (renderer != nullptr && window != nullptr &&
        SDL_GetRendererOutputSize(renderer, &out_w, &out_h) == 0) {
      SDL_GetWindowSize(window, &win_w, &win_h);
      const int px =
          win_w > 0 ? static_cast<int>(int64_t{m.x} * out_w / win_w) : m.x;
      const int py =
          win_h > 0 ? static_cast<int>(int64_t{m.y} * out_h / win_h) : m.y;
      OutputToScreen(FitScreen(out_w, out_h), px, py, &x, &y);
    }
    return MouseMoveEvent(x, y, (m.state & SDL_BUTTON_LMASK) != 0,
                          (m.state & SDL_BUTTON_RMASK) != 0,
                          (SDL_GetModState() & KMOD_SHIFT) != 0);
  }

  void Button(const SDL_MouseButtonEvent& b) {
    const bool down = b.state == SDL_PRESSED;
    if (b.button == SDL_BUTTON_LEFT) {
      left = down;
    } else if (b.button == SDL_BUTTON_RIGHT) {
      right = down;
    } else {
      return;
    }
    HostEvent e;
    e.type = HostEventType::kMouseButton;
    e.left = left;
    e.right = right;
    pending.push_back(e);
  }

  void Window(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE: {
        HostEvent e;
        e.type = HostEventType::kClose;
        pending.push_back(e);
        return;
      }
      case SDL_WINDOWEVENT_MINIMIZED:
        minimized = true;
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        minimized = false;
        maximized = w.event == SDL_WINDOWEVENT_MAXIMIZED;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
        hidden = true;
        break;
      case SDL_WINDOWEVENT_SHOWN:
        hidden = false;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_FOCUS_GAINED: {
        const bool now = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (now == focused) break;
        focused = now;
        if (!now) PadsLoseFocus();
        HostEvent e;
        e.type = now ? HostEventType::kFocusBack : HostEventType::kFocusLost;
        pending.push_back(e);
        break;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The size the player gives the window is the one it comes back
        // to from full screen.
        if (!fullscreen && !maximized && w.data1 > 0 && w.data2 > 0) {
          window_w = w.data1;
          window_h = w.data2;
        }
        [[fallthrough]];
      case SDL_WINDOWEVENT_EXPOSED:
        if (have_frame) repaint = true;
        ChooseRefresh();
        break;
      default:
        break;
    }
    UpdateAvailability();
  }

  // Pads SDL knows from its own list, from SDL_GAMECONTROLLERCONFIG, and
  // from mapping files: the one SDL_GAMECONTROLLERCONFIG_FILE names and a
  // gamecontrollerdb.txt beside the program or in the player's data folder.
  // The files are read here, never by SDL: SDL would read any size, from a
  // pipe too, on the main thread. A game without pads runs on regardless.
  void StartPads() {
    if (pads_started) return;
    // SDL drops pad events while no window has its keyboard focus, and
    // without a window manager none ever gets it; the focus the window
    // manager does report is heeded below (PadsHeard) instead.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Each file with whether the player named it: only then is its absence
    // worth a word.
    std::vector<std::pair<std::string, bool>> files;
    if (const char* named = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
        named != nullptr && named[0] != '\0')
      files.emplace_back(named, true);
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "",
                            SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    pads_started = true;
    for (const std::string& folder : PadMappingFolders())
      files.emplace_back(folder + "gamecontrollerdb.txt", false);
    for (const auto& [file, named] : files) {
      std::string text;
      const char* why = ReadPadMappingFile(file, &text);
      if (why == nullptr) {
        SDL_RWops* rw =
            SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        if (SDL_GameControllerAddMappingsFromRW(rw, 1) >= 0) continue;
        why = SDL_GetError();
      } else if (!named && why == kNoSuchPadMappingFile) {
        continue;
      }
      std::fprintf(stderr, "quarvel-zint: %s: %s\n",
                   ShownForTerminal(file).c_str(), why);
    }
    // Pads plugged in already arrive as "added" events, like new ones.
  }

  std::string UserFolder() {
    if (!data_folder_known) {
      const char* home = std::getenv("HOME");
      // A login without HOME still has a home in the password database.
      if (home == nullptr || home[0] != '/')
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
      data_folder = UserDataFolderFrom(std::getenv("XDG_DATA_HOME"), home);
      data_folder_known = true;
    }
    return data_folder;
  }

  std::vector<std::string> PadMappingFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    const std::filesystem::path exe =
        std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) folders.push_back(exe.parent_path().string() + "/");
    // Not made here: looking for a file must not leave folders behind.
    const std::string own = UserFolder();
    if (!own.empty() && (folders.empty() || folders[0] != own))
      folders.push_back(own);
    return folders;
  }

  void StopPads() {
    if (!pads_started) return;
    std::vector<HostEvent> released;
    pads.DisconnectAll(&released);  // the window goes, and its events too
    for (auto& [id, controller] : controllers)
      SDL_GameControllerClose(controller);
    controllers.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads_started = false;
  }

  void PadAdded(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) return;
    const SDL_JoystickID id =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (const auto& [known, open] : controllers) {
      if (known == id) {
        // Announced twice (at start and once its mapping came): SDL
        // counts the second opening, so give it back.
        SDL_GameControllerClose(controller);
        return;
      }
    }
    controllers.emplace_back(id, controller);
    pads.Connect(id);
  }

  void PadRemoved(SDL_JoystickID id) {
    std::vector<HostEvent> released;
    pads.Disconnect(id, &released);  // the hero stops: its keys go up
    Append(released);
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
      if (it->first != id) continue;
      SDL_GameControllerClose(it->second);
      controllers.erase(it);
      break;
    }
  }

  static bool PadButtonOf(uint8_t sdl_button, PadButton* button) {
    switch (sdl_button) {
      case SDL_CONTROLLER_BUTTON_A:
        *button = PadButton::kA;
        return true;
      case SDL_CONTROLLER_BUTTON_B:
        *button = PadButton::kB;
        return true;
      case SDL_CONTROLLER_BUTTON_X:
        *button = PadButton::kX;
        return true;
      case SDL_CONTROLLER_BUTTON_Y:
        *button = PadButton::kY;
        return true;
      case SDL_CONTROLLER_BUTTON_BACK:
        *button = PadButton::kBack;
        return true;
      case SDL_CONTROLLER_BUTTON_START:
        *button = PadButton::kStart;
        return true;
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        *button = PadButton::kDpadUp;
        return true;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        *button = PadButton::kDpadDown;
        return true;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        *button = PadButton::kDpadLeft;
        return true;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        *button = PadButton::kDpadRight;
        return true;
      default:
        return false;
    }
  }

  // Pads steer the game only while it has the focus, as the keyboard does.
  bool PadsHeard() const { return focused; }

  // Another window took the focus: what the pads held goes up, and a
  // button still held when the focus comes back counts once pressed anew.
  void PadsLoseFocus() {
    std::vector<HostEvent> released;
    pads.ReleaseAll(&released);
    Append(released);
  }

  void PadButtonEvent(const SDL_ControllerButtonEvent& b) {
    if (!PadsHeard()) return;
    PadButton button;
    if (!PadButtonOf(b.button, &button)) return;
    std::vector<HostEvent> events;
    pads.Button(b.which, button, b.state == SDL_PRESSED, CurrentPadContext(),
                SDL_GetTicks(), &events);
    Append(events);
  }

  void PadAxisEvent(const SDL_ControllerAxisEvent& a) {
    if (!PadsHeard()) return;
    PadAxis axis;
    if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) {
      axis = PadAxis::kLeftX;
    } else if (a.axis == SDL_CONTROLLER_AXIS_LEFTY) {
      axis = PadAxis::kLeftY;
    } else {
      return;  // the right stick and the triggers mean nothing here
    }
    std::vector<HostEvent> events;
    pads.Axis(a.which, axis, a.value, SDL_GetTicks(), &events);
    Append(events);
  }

  void PadRepeat() {
    if (pads.count() == 0 || !PadsHeard()) return;
    std::vector<HostEvent> events;
    pads.Repeat(SDL_GetTicks(), &events);
    Append(events);
  }

  // Turns one SDL event into the game's events (none, one or a few).
  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: {  // also what SIGINT and SIGTERM become
        HostEvent q;
        q.type = HostEventType::kClose;
        pending.push_back(q);
        break;
      }
      case SDL_KEYDOWN:
        KeyDown(e.key);
        break;
      case SDL_KEYUP:
        KeyUp(e.key);
        break;
      case SDL_TEXTINPUT:
        Text(e.text.text);
        break;
      case SDL_MOUSEMOTION: {
        HostEvent m = Motion(e.motion);
        // A run of moves counts as its last one: one pump, one position.
        SDL_Event next;
        while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT,
                              SDL_LASTEVENT) == 1 &&
               next.type == SDL_MOUSEMOTION &&
               SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_MOUSEMOTION,
                              SDL_MOUSEMOTION) == 1)
          m = Motion(next.motion);
        pending.push_back(m);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        Button(e.button);
        break;
      case SDL_WINDOWEVENT:
        Window(e.window);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        PadAdded(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        PadRemoved(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        PadButtonEvent(e.cbutton);
        break;
      case SDL_CONTROLLERAXISMOTION:
        PadAxisEvent(e.caxis);
        break;
      case SDL_DROPFILE:
        if (e.drop.file != nullptr) {
          HostEvent d;
          d.type = HostEventType::kDropFile;
          d.path = e.drop.file;
          SDL_free(e.drop.file);
          pending.push_back(d);
        }
        break;
      case SDL_DROPTEXT:  // dragged text is no file of ours
        SDL_free(e.drop.file);
        break;
      default:
        break;
    }
  }

  void DestroyWindow() {
    if (smoke_report && first_present_done) {
      const std::chrono::duration<double> d = Clock::now() - first_present_at;
      std::fprintf(stderr, "quarvel-zint: %ld frames presented in %.3f s\n",
                   presents + 1, d.count());
      first_present_done = false;
    }
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
  }
};

static void AudioThunk(void* user, Uint8* stream, int len) {
  auto* s = static_cast<SdlHost::State*>(user);
  auto* out = reinterpret_cast<float*>(stream);
  const int count = len / static_cast<int>(sizeof(float));
  std::fill_n(out, count, 0.0f);
  if (s->audio_callback != nullptr)
    s->audio_callback(out, count, s->audio_rate);
}

SdlHost::SdlHost() : s_(std::make_unique<State>()) {}

SdlHost::~SdlHost() {
  if (s_->timer_id != 0) StopPeriodic(s_->timer_id);
  CloseAudio();
  CloseWindow();
  SDL_Quit();
}

bool SdlHost::OpenWindow(const std::string& title) {
  State& s = *s_;
  if (s.window != nullptr) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    s.Fail("no display: SDL could not start its video");
    return false;
  }
  // With no window system to be found SDL settles for a screen nobody
  // sees; that is no display for a player, unless someone asked for it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver != nullptr && (asked == nullptr || *asked == '\0') &&
      (std::strcmp(driver, "offscreen") == 0 ||
       std::strcmp(driver, "dummy") == 0)) {
    s.error =
        "no display: no window system found (is DISPLAY or WAYLAND_DISPLAY "
        "set?)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  s.window =
      s.start_fullscreen
          ? s.MakeFullscreenWindow(title)
          : SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, kW * kWindowScale,
                             kH * kWindowScale,
                             SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  s.display_gone = false;
  WatchXConnection(&s.display_gone);
  if (s.window == nullptr) {
    s.Fail("no display: the window could not be made");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  // The same picture as the menu entry's icon, for the task bar and the
  // window switcher.
  const WindowIcon icon = TheWindowIcon();
  if (SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint32_t*>(icon.argb), icon.side, icon.side, 32,
          icon.side * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(s.window, picture);
    SDL_FreeSurface(picture);
  }
  // Never wait for the vertical blank: a present must not hold the loop.
  const bool software = !GpuLikely() && !HintGiven(SDL_HINT_RENDER_DRIVER);
  if (software) {
    // Without a GPU a GL renderer is a software one too, only dearer: it
    // costs memory, start-up time and CPU. SDL's own software renderer draws
    // straight into the window's shared-memory frame buffer.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0",
                            SDL_HINT_DEFAULT);
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (s.renderer == nullptr)
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
  if (s.renderer == nullptr)
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer == nullptr) {
    s.Fail("no display: no renderer for the window");
    CloseWindow();
    return false;
  }
  SDL_RendererInfo info;
  const bool in_software = SDL_GetRendererInfo(s.renderer, &info) == 0 &&
                           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // The software renderer stretches fast only between equal formats, so it
  // gets the window's; converting the small frame on the way in is cheap.
  if (!in_software)
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565,
                                  SDL_TEXTUREACCESS_STREAMING, kW, kH);
  s.texture_565 = s.texture != nullptr;
  if (s.texture == nullptr) {
    const Uint32 window_format = SDL_GetWindowPixelFormat(s.window);
    if (in_software && (window_format == SDL_PIXELFORMAT_RGB888 ||
                        window_format == SDL_PIXELFORMAT_ARGB8888))
      s.texture = SDL_CreateTexture(s.renderer, window_format,
                                    SDL_TEXTUREACCESS_STREAMING, kW, kH);
  }
  if (s.texture == nullptr)
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, kW, kH);
  if (s.texture == nullptr) {
    s.Fail("no display: no texture for the screen");
    CloseWindow();
    return false;
  }
  s.fullscreen = s.start_fullscreen;
  s.minimized = s.hidden = false;
  s.focused = true;
  s.available = true;
  s.ChooseRefresh();
  // Starting the pads (udev, the device list, the mappings) takes a few
  // milliseconds that the title need not wait for: they start on the first
  // look for events after the first frame is shown.
  s.pads_wanted = true;
  SDL_StartTextInput();
  if (!s.texture_565) {
    s.wide_of.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
      const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
      s.wide_of[p] = 0xFF000000u | ((r << 3 | r >> 2) << 16) |
                     ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
  }
  // The texture starts black, for a repaint before the first frame. The
  // window is not cleared first: the start-up is over within a few
  // milliseconds, and a window's first present costs far more than that
  // (its frame buffer is made and first shown), so a black one before the
  // title only put the title off.
  s.Upload(s.frame.data(), kW * 2);
  s.next_present = Clock::now();
  return true;
}

void SdlHost::CloseWindow() {
  State& s = *s_;
  if (s.window == nullptr) return;
  if (s.display_gone) {
    // Nothing of the window can be undone without its server; the
    // process is about to end.
    s.window = nullptr;
    s.renderer = nullptr;
    s.texture = nullptr;
    s.pending.clear();
    return;
  }
  SDL_StopTextInput();
  s.pads_wanted = false;
  s.StopPads();
  s.DestroyWindow();
  s.pending.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlHost::ShowCursor(bool shown) {
  if (s_->display_gone) return;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlHost::PollEvent(HostEvent* event) {
  State& s = *s_;
  if (s.window == nullptr) return false;
  s.PresentIfDue();
  if (s.pads_wanted && s.first_present_done) {
    s.pads_wanted = false;
    s.StartPads();
  }
  s.PadRepeat();
  SDL_Event e;
  while (s.pending.empty() && SDL_PollEvent(&e) == 1) s.Translate(e);
  if (s.pending.empty()) return false;
  *event = s.pending.front();
  s.pending.pop_front();
  return true;
}

uint32_t SdlHost::Ticks() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                            s_->start)
          .count());
}

uint32_t SdlHost::UtcMillisOfDay() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return static_cast<uint32_t>(ms % kMsPerDay);
}

int64_t SdlHost::UtcSecondsSinceEpoch() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SdlHost::Sleep(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SdlHost::Present(const uint16_t* pixels, int pitch) {
  State& s = *s_;
  if (s.renderer == nullptr) return;
  s.have_frame = true;
  if (s.Due()) {
    s.Upload(pixels, pitch);
    s.frame_waiting = false;
    s.ShowTexture();
    return;
  }
  const auto* row = reinterpret_cast<const uint8_t*>(pixels);
  for (int y = 0; y < kH; ++y, row += pitch)
    std::memcpy(s.frame.data() + size_t(y) * kW, row, kW * 2);
  s.frame_waiting = true;
}

bool SdlHost::FrameDue() { return s_->Due(); }

bool SdlHost::DisplayAvailable() {
  return s_->window != nullptr && s_->available;
}

uint32_t SdlHost::StartPeriodic(PeriodicCallback callback) {
  State& s = *s_;
  if (s.timer_id != 0 || callback == nullptr) return 0;
  const uint32_t id = s.next_timer_id++;
  s.timer_stop = false;
  // A thread of our own on the steady clock: SDL's timers round to whole
  // milliseconds from the end of each call and drift; this keeps every
  // tick on its millisecond and catches up after a short stall.
  s.timer = std::thread([&s, callback, id] {
    auto next = Clock::now();
    while (!s.timer_stop.load(std::memory_order_acquire)) {
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
      const auto now = Clock::now();
      // After a long stall (a suspended machine) start afresh rather than
      // firing a flood of ticks.
      if (now - next > std::chrono::milliseconds(100)) next = now;
      callback(id);
    }
  });
  s.timer_id = id;
  return id;
}

bool SdlHost::StopPeriodic(uint32_t id) {
  State& s = *s_;
  if (id == 0 || id != s.timer_id) return false;
  s.timer_stop.store(true, std::memory_order_release);
  if (s.timer.joinable()) s.timer.join();
  s.timer_id = 0;
  return true;
}

bool SdlHost::OpenAudio(AudioCallback callback) {
  State& s = *s_;
  if (s.audio != 0 || s.audio_opening.joinable()) return true;
  if (callback == nullptr) return false;
  // SDL counts its subsystems without a lock, so they all start on this
  // thread; only the device is looked for on its own.
  if (!s.audio_started) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (SoundDeviceExpected())
        std::fprintf(stderr, "quarvel-zint: no sound: %s\n", SDL_GetError());
      return false;
    }
    s.audio_started = true;
    QuietAlsa();
  }
  s.audio_callback = callback;
  // Finding the sound device can take a good part of a second (longest
  // when there is none), so it is looked for beside the first frames
  // rather than before them; until it is found the game is silent, as it
  // stays when none is.
  s.audio_opening = std::thread([&s] { s.OpenAudioDevice(); });
  return true;
}

void SdlHost::CloseAudio() {
  State& s = *s_;
  if (s.audio_opening.joinable()) s.audio_opening.join();
  if (s.audio != 0) SDL_CloseAudioDevice(s.audio);
  s.audio = 0;
  s.audio_callback = nullptr;
  if (s.audio_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.audio_started = false;
}

void SdlHost::SetStartFullscreen(bool fullscreen) {
  s_->start_fullscreen = fullscreen;
}

std::string SdlHost::ExecutablePath() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), static_cast<size_t>(n))
               : std::string();
}

std::string SdlHost::UserDataFolder() { return s_->UserFolder(); }

std::string SdlHost::LastError() { return s_->error; }

}  // namespace qz
