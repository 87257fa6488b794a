#include "figures/world.h"

World* world = nullptr;

int World::Millisecs() {
  const int now = pace.paused ? pace.heldSince : pf.Millisecs();
  return now - pace.heldFor;
}

void SetWorld(World* w) {
  world = w;
  stage = w;
}

int RandRange(int lo, int hi) {
  // Rnd() never reaches 1, so hi + 1 is never drawn.
  return lo + static_cast<int>(world->pf.Rnd() * (static_cast<double>(hi) - lo + 1));
}
