// The reference that the game is measured against through a sound server: a
// plain SDL program with a window over the whole screen and an audio device
// on SDL's driver of SDL_AUDIODRIVER, with the buffer that the game is given
// in EARSHOT_BENCH_DEVICE_FRAMES (1024 frames without), playing silence, and
// half a second of a loud tone from the first callback after each left
// click. It waits on its events, and Escape ends it.
#include <stdatomic.h>
#include <stdlib.h>

#include <SDL.h>

#define RATE 48000

static atomic_int clicks;  // event thread: clicks so far

// Audio thread: the clicks that it has started a tone for, and where in the
// tone it is.
static int toned;
static int tone_left;

static void Fill(void* userdata, Uint8* stream, int len) {
  (void)userdata;
  float* out = (float*)stream;
  const int frames = len / (int)(2 * sizeof(float));
  const int now = atomic_load_explicit(&clicks, memory_order_relaxed);
  if (now != toned) {
    toned = now;
    tone_left = RATE / 2;
  }
  for (int i = 0; i < frames; ++i) {
    // A square wave at 375 Hz, at 0.8: loud from its very first frame.
    const float v = tone_left > 0 ? ((tone_left / 64) % 2 ? 0.8f : -0.8f) : 0.0f;
    if (tone_left > 0) --tone_left;
    out[2 * i] = out[2 * i + 1] = v;
  }
}

int main(void) {
  const char* asked = getenv("EARSHOT_BENCH_DEVICE_FRAMES");
  const int frames = asked ? atoi(asked) : 1024;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    SDL_Log("SDL_Init: %s", SDL_GetError());
    return 1;
  }
  SDL_DisplayMode dm;
  if (SDL_GetDesktopDisplayMode(0, &dm) != 0) dm.w = 640, dm.h = 480;
  SDL_Window* win = SDL_CreateWindow("plain", 0, 0, dm.w, dm.h, SDL_WINDOW_BORDERLESS);
  SDL_AudioSpec want = {0}, have;
  want.freq = RATE;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = (Uint16)frames;
  want.callback = Fill;
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
  if (!win || dev == 0) {
    SDL_Log("window or audio: %s", SDL_GetError());
    return 1;
  }
  SDL_PauseAudioDevice(dev, 0);
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) break;
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
      atomic_fetch_add_explicit(&clicks, 1, memory_order_relaxed);
    }
  }
  SDL_CloseAudioDevice(dev);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
