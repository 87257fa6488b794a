// The launch's startup notification. A desktop that starts the game from its
// menu hands it an id (DESKTOP_STARTUP_ID on X11) and shows the launch as
// under way until the game's window says it is up; until then GNOME and KDE
// may hold the keyboard back from the window and say "Earshot is ready"
// instead. On Wayland SDL hands XDG_ACTIVATION_TOKEN to the compositor itself.
#pragma once

#include <string>

#include <SDL.h>

namespace platform {

class LaunchNotice {
 public:
  // Takes the launch's id out of the environment, so that nothing the game
  // might start claims the launch again.
  void Take();
  // Before the window is first shown: the window belongs to the launch, and
  // the desktop may give it the focus as the launch's user time allows.
  void Claim(SDL_Window* window) const;
  // Once it is shown: the launch is over. Said once; later calls do nothing.
  void Complete(SDL_Window* window);

 private:
  std::string id_;  // empty where no launch is under way
};

}  // namespace platform
