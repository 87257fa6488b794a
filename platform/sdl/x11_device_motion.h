// The pointing device's own motion on X11, from the X server's raw motion
// events: in fractions of a pixel, scaled as the server scales the pointer's
// motion, and free of warps. The pointer's place is whole pixels, and a
// re-centring warp throws away what a slow move left over.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <SDL.h>

namespace platform {

class X11DeviceMotion {
 public:
  using Report = std::function<void(double dx)>;
  // Moves are reported to report as Take meets them among SDL's events, in
  // their order with the pointer's motion events.
  explicit X11DeviceMotion(Report report) : report_(std::move(report)) {}

  // Starts the reports for window, where it is an X11 one and the server
  // has XInput 2; elsewhere nothing is reported.
  void Start(SDL_Window* window);
  // Reports the event if it is one of the device's moves; false otherwise.
  bool Take(const SDL_Event& ev) const;

 private:
  static int Filter(void* self, SDL_Event* ev);

  Report report_;
  int opcode_ = -1;            // the XInput extension's, once it is found
  Uint32 event_type_ = 0;      // the moves' own kind of SDL event, once registered
  std::vector<int> relative_;  // the devices whose moves are taken
};

}  // namespace platform
