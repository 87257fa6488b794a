#include "platform/sdl/sdl_display.h"

#include <cstdlib>
#include <cstring>

#include "platform/app_name.h"

namespace platform {
namespace {

std::string HeadlessReason(const char* driver) {
  const char* x11 = std::getenv("DISPLAY");
  const std::string where = x11 && *x11 ? std::string("at DISPLAY=") + x11 : "(DISPLAY is not set)";
  return std::string("no X11 or Wayland server answered ") + where + ", and SDL fell back to its \"" + driver +
         "\" video driver";
}

}  // namespace

std::vector<Mode> UsableModes(const std::vector<Mode>& reported) {
  std::vector<Mode> usable;
  for (const Mode& mode : reported) {
    if (usable.size() == kMaxModes) break;
    if (mode.bpp >= 16) usable.push_back(mode);
  }
  return usable;
}

bool IsHeadless(const char* driver, const char* asked) {
  const bool stand_in = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  return stand_in && (asked == nullptr || *asked == '\0');
}

bool SdlDisplay::Start(std::string* why) {
  launch_.Take();
  // The window's class, which the desktop entry's StartupWMClass names: SDL
  // would take the program's file name. A class the user set stands.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppName, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppName, 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // The window only ever shows black. On X11 a plain surface does, where an
  // accelerated one would cost most of a second to set up; SDL's Wayland
  // driver has no plain surface, and without a renderer it never attaches a
  // buffer, so the compositor never maps the window nor gives it a key.
  if (std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (IsHeadless(driver, std::getenv("SDL_VIDEODRIVER"))) {
    *why = HeadlessReason(driver);
    return false;
  }
  return true;
}

std::vector<Mode> SdlDisplay::Modes() const {
  std::vector<Mode> reported;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0) {
      reported.push_back({mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate});
    }
  }
  return UsableModes(reported);
}

bool SdlDisplay::Open(int w, int h, int bpp, int hz, std::string* why) {
  SDL_DisplayMode want = {};
  want.w = w;
  want.h = h;
  want.format = bpp >= 24 ? SDL_PIXELFORMAT_RGB888 : bpp == 16 ? SDL_PIXELFORMAT_RGB565 : 0;
  want.refresh_rate = hz;
  // SDL takes the nearest rate without a word; a display that doesn't offer
  // this one at this size gets its own rate instead (0).
  SDL_DisplayMode nearest;
  if (!SDL_GetClosestDisplayMode(0, &want, &nearest) || nearest.refresh_rate != hz) want.refresh_rate = 0;

  Close();
  // Hidden until its mode is set, so the screen switches once.
  window_ = SDL_CreateWindow(kAppName, SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), w, h,
                             SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    *why = SDL_GetError();
    return false;
  }
  SDL_SetWindowDisplayMode(window_, &want);
  launch_.Claim(window_);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  launch_.Complete(window_);
  SDL_SetWindowGrab(window_, SDL_TRUE);
  // A window with nothing to show stays unmapped on some window systems, and
  // a game that nobody can see nor reach with Escape must not run on.
  if (!PresentBlack()) {
    *why = std::string("the window cannot be shown: ") + SDL_GetError();
    return false;
  }
  return true;
}

void SdlDisplay::Handle(const SDL_Event& ev) {
  if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) PresentBlack();
}

bool SdlDisplay::PresentBlack() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  return SDL_UpdateWindowSurface(window_) == 0;
}

void SdlDisplay::HideCursor() { SDL_ShowCursor(SDL_DISABLE); }

bool SdlDisplay::Warp(int x, int y) {
  // SDL would move the pointer for a window that has lost the focus too, and
  // the game re-centres it on every tick: the program the player switched to
  // would have its pointer pulled to the middle of the screen fifty times a
  // second.
  if (window_ == nullptr || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) return false;
  SDL_WarpMouseInWindow(window_, x, y);
  return true;
}

void SdlDisplay::Close() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

}  // namespace platform
