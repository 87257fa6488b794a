// The anchor for the game's start-up: SDL opening the same black full-screen
// window in the largest mode, then the eighteen sounds decoded with plain
// ov_read, and nothing else. Notes when it is done, as the game notes its
// first pass, in EARSHOT_TIMING_FILE; the driver has noted the exec.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <SDL.h>
#include <vorbis/vorbisfile.h>

static const char* const kBank[] = {"brt1", "brt2", "brt3", "drp",  "dry",  "exp",  "lck",  "pch",  "sht",
                                    "stp1", "stp2", "stp3", "stp4", "stp5", "stp6", "stp7", "stp8", "wsh"};

static long long Now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Samples decoded into a buffer of the sound's own, kept as the game keeps them.
static long Decode(const char* path) {
  OggVorbis_File vf;
  if (ov_fopen(path, &vf) != 0) return 0;
  long total = 0, cap = 1 << 16;
  char* out = malloc((size_t)cap);
  for (;;) {
    if (total + 8192 > cap) {
      cap *= 2;
      out = realloc(out, (size_t)cap);
    }
    int link = 0;
    const long n = ov_read(&vf, out + total, 8192, 0, 2, 1, &link);
    if (n <= 0) break;
    total += n;
  }
  ov_clear(&vf);
  return total;
}

static SDL_Window* OpenLargest(void) {
  int w = 0, h = 0;
  for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
    SDL_DisplayMode dm;
    if (SDL_GetDisplayMode(0, i, &dm) == 0 && dm.w * dm.h > w * h) {
      w = dm.w;
      h = dm.h;
    }
  }
  SDL_DisplayMode want = {SDL_PIXELFORMAT_RGB888, w, h, 60, NULL};
  SDL_Window* win = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), w, h,
                                     SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!win) return NULL;
  SDL_SetWindowDisplayMode(win, &want);
  SDL_ShowWindow(win);
  SDL_RaiseWindow(win);
  SDL_SetWindowGrab(win, SDL_TRUE);
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (s) {
    SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_UpdateWindowSurface(win);
  }
  return win;
}

int main(void) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !OpenLargest()) {
    fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  char* base = SDL_GetBasePath();
  for (size_t i = 0; i < sizeof kBank / sizeof *kBank; ++i) {
    char path[4096];
    snprintf(path, sizeof path, "%ssfx/%s.ogg", base ? base : "", kBank[i]);
    if (Decode(path) == 0) fprintf(stderr, "bare_window: %s did not decode\n", path);
  }
  const long long done = Now();
  const char* log = getenv("EARSHOT_TIMING_FILE");
  FILE* f = log ? fopen(log, "w") : NULL;
  if (f) {
    fprintf(f, "pass %lld\nstatus 0\n", done);
    fclose(f);
  }
  SDL_Quit();
  return 0;
}
