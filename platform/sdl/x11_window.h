// The X11 side of an SDL window, for the little that SDL leaves out on X11:
// watching the connection, the launch's startup notification and the pointing
// device's own motion.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

struct X11Window {
  Display* display = nullptr;  // null where the window is not an X11 one
  Window window = 0;
};

inline X11Window X11Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

}  // namespace platform
