#include "game/game.h"

platform::Timer* Startup() {
  platform::Platform& pf = world->pf;
  // First, so the timer runs through the whole set-up.
  world->tmr = pf.CreateTimer(50);
  world->sndBrt = {};
  world->sndStp = {};
  SeedWorld();
  InitGraphics();
  InitAudio();
  CreateWorld();
  return world->tmr;
}

void SeedWorld() {
  world->startTime = world->Millisecs();
  world->pf.SeedRnd(world->startTime);
}

void CreateWorld() {
  platform::Platform& pf = world->pf;
  world->chns = {};
  world->listener.cue = 0;
  CreatePlayer();
  world->listener.pose = world->plr.get();
  world->tgt = std::make_unique<TPos>();
  world->tgt->x = 800.0f;
  world->zmbs.clear();
  SpawnZombies();
  pf.MoveCursor(world->width / 2, world->height / 2);
  // So the first pass measures only movement made after the centring.
  pf.MouseXSpeed();
}

int InitGraphics() {
  platform::Platform& pf = world->pf;
  const int count = pf.ModeCount();
  int best = 0;
  for (int i = 0; i < count; ++i) {
    const platform::Mode mode = pf.GetMode(i);
    // Strictly larger: of equal areas the one listed first wins.
    const int area = static_cast<int>(static_cast<unsigned>(mode.w) * static_cast<unsigned>(mode.h));
    if (area > best) {
      best = area;
      world->width = mode.w;
      world->height = mode.h;
    }
  }
  pf.OpenDisplay(world->width, world->height, 32, 60, 0);
  pf.HideCursor();
  return 0;
}
