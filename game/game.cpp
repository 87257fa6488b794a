#include "game/game.h"

Game* game = nullptr;

void Main(Game& g) {
  game = &g;
  MainLoop(Startup());
}
