/* The least an SDL program can do to show the game's screen: a 320x240
 * texture in the window's own pixel format, updated and presented once a
 * refresh in a full-screen window, on SDL's software renderer straight into
 * the window's frame buffer (unless SDL_RENDER_DRIVER or
 * SDL_FRAMEBUFFER_ACCELERATION say otherwise). The yardstick the display
 * benchmark measures the game against. With QZ_SMOKE_REPORT set it reports
 * its first frame and, at the end, how many frames it presented, in the
 * game's own words. Ends on SIGTERM or when its window is closed. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  const int report = getenv("QZ_SMOKE_REPORT") != NULL;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w =
      SDL_CreateWindow("min", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       960, 720, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (w == NULL) return 1;
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, 0);
  if (r == NULL) return 1;
  SDL_RenderSetLogicalSize(r, 320, 240);
  SDL_RenderSetIntegerScale(r, SDL_TRUE);
  Uint32 format = SDL_GetWindowPixelFormat(w);
  if (SDL_BITSPERPIXEL(format) != 32) format = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* t =
      SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, 320, 240);
  static Uint32 frame[320 * 240];
  SDL_DisplayMode mode;
  int hz = 60;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 step = freq / (Uint64)hz;
  Uint64 next = SDL_GetPerformanceCounter();
  Uint64 first = 0;
  long presents = 0;
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) goto done;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < next) {
      SDL_Delay((Uint32)((next - now) * 1000 / freq));
      continue;
    }
    next += step;
    if (next < now) next = now + step;
    frame[presents % (320 * 240)] ^= 0x123456;
    SDL_UpdateTexture(t, NULL, frame, 320 * 4);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, t, NULL, NULL);
    SDL_RenderPresent(r);
    if (presents++ == 0) {
      first = SDL_GetPerformanceCounter();
      if (report) fprintf(stderr, "quarvel-zint: first frame presented\n");
    }
  }
done:
  if (report && presents > 0)
    fprintf(stderr, "quarvel-zint: %ld frames presented in %.3f s\n", presents,
            (double)(SDL_GetPerformanceCounter() - first) / (double)freq);
  SDL_Quit();
  return 0;
}
