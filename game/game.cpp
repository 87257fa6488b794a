#include "game/game.h"

void Main(World& w) {
  // Handed down once: from here the figures act in this world, and their
  // sounds play on its stage.
  SetWorld(&w);
  platform::Timer* tmr = Startup();
  for (;;) {
    // EndGame never returns into the pass that called it: another game
    // comes back here, and any other end leaves the process.
    try {
      MainLoop(tmr);
    } catch (const PlayAgain&) {
      NewGame();
    }
  }
}
