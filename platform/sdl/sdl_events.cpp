#include "platform/sdl/sdl_events.h"

#include <poll.h>

#include "platform/sdl/x11_window.h"

namespace platform {

void SdlEvents::Watch(const SDL_Event& ev) {
  if (watching_ || ev.type != SDL_WINDOWEVENT) return;
  const X11Window x11 = X11Of(SDL_GetWindowFromID(ev.window.windowID));
  if (x11.display == nullptr) return;
  display_ = x11.display;
  fd_ = ConnectionNumber(x11.display);
  watching_ = true;
}

bool SdlEvents::MayBePending() {
  if (!watching_) return true;
  // SDL's own queue, events Xlib has read but SDL not yet taken, and what the
  // server has sent since: no system call for the first two.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  if (XQLength(static_cast<Display*>(display_)) > 0) return true;
  pollfd connection = {fd_, POLLIN, 0};
  return poll(&connection, 1, 0) != 0;
}

bool SdlEvents::PumpAll() {
  // One pump, then the queue drained without pumping again: SDL_PollEvent
  // pumps on every call.
  SDL_PumpEvents();
  SDL_Event ev;
  bool any = false;
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    Watch(ev);
    handle_(ev);
    any = true;
  }
  return any;
}

void SdlEvents::Pump() {
  if (!MayBePending()) return;
  PumpAll();
  last_stir_ = SDL_GetTicks64();
}

void SdlEvents::PumpNowAndThen() {
  const Uint64 now = SDL_GetTicks64();
  const Uint64 every = now - last_stir_ < 1000 ? 100 : 5000;
  if (now - last_full_ < every) return Pump();
  last_full_ = now;
  if (PumpAll()) last_stir_ = now;
}

void SdlEvents::Wait(TickTimer::Nanos left) {
  if (watching_) {
    if (WaitReadable(fd_, left)) Pump();
    return;
  }
  WaitForSdlEvent(left, [this](const SDL_Event& ev) {
    Watch(ev);
    handle_(ev);
  });
}

}  // namespace platform
