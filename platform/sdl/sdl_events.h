// SDL's events, taken in only when some may be there. SDL's X11 pump reads
// the connection several times over each time it runs; run for every input
// question, it would be most of what the game thread does while the player
// stands still. Here a question costs a look at SDL's queue, Xlib's queue and
// one poll of the connection, and SDL pumps only when one of them holds
// something.
#pragma once

#include <functional>
#include <utility>

#include <SDL.h>

#include "platform/sdl/sdl_timer.h"

namespace platform {

class SdlEvents {
 public:
  using Handler = std::function<void(const SDL_Event&)>;
  explicit SdlEvents(Handler handle) : handle_(std::move(handle)) {}

  // Hands every event that is pending to the handler; where none can be,
  // asks SDL nothing.
  void Pump();
  // Pump, and now and then let SDL run its pump whatever is pending, for the
  // work it does on its own time: every tenth of a second for a second after
  // the window system last had something for us (SDL holds a focus change
  // back for a fifth of a second after its event), and every few seconds
  // otherwise (SDL keeps the screensaver off every thirty).
  void PumpNowAndThen();
  // Waits at most left for an event and takes it up; a window system other
  // than X, which has no connection to watch, is waited on through SDL.
  void Wait(TickTimer::Nanos left);

 private:
  bool MayBePending();
  // True if it handed on any event.
  bool PumpAll();
  // The window's X connection, learnt from its first window event.
  void Watch(const SDL_Event& ev);

  Handler handle_;
  bool watching_ = false;    // the connection is known: Pump may skip SDL
  void* display_ = nullptr;  // the window's X Display
  int fd_ = -1;
  // SDL_GetTicks64 when SDL last pumped whatever was pending, and when the
  // window system last had something for us.
  Uint64 last_full_ = 0;
  Uint64 last_stir_ = 0;
};

}  // namespace platform
