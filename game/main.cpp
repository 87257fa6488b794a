// The program: the SDL platform, then the game.
#include "game/game.h"
#include "platform/sdl/sdl_platform.h"

int main() {
  // Never freed: the process ends inside Main.
  static platform::SdlPlatform pf;
  static World g(pf);
  Main(g);
}
