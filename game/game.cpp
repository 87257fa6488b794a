#include "game/game.h"

void Main(World& w) {
  // Handed down once: from here the figures act in this world, and their
  // sounds play on its stage.
  SetWorld(&w);
  MainLoop(Startup());
}
